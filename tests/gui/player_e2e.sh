#!/usr/bin/env bash
# What a player meets beyond plain play, with the real window under a private
# X server: without a display the program says so in one line and ends with
# status 1; a file too short to be a cartridge is refused with its reason and
# the empty window stays; a file the console would refuse opens with a
# warning and stays out of the recent games; a second window on a game that
# runs in another, or on one that shares its saves, says so, and writes no
# save state unless allowed to, until the first one ends; a game in a folder
# that takes no new files keeps its states, screenshots and lock in the
# user's save folder, and nothing beside the ROM.
#
# Usage: player_e2e.sh VANTOR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
wait_seconds="${VANTOR_E2E_WAIT:-60}"
work="$(cd "$(mktemp -d)" && pwd -P)"
xvfb_pid=""
wm_pid=""
first_pid=""
second_pid=""

cleanup() {
  for pid in $first_pid $second_pid; do stop_own_program -9 "$pid"; done
  for pid in $wm_pid $xvfb_pid; do stop_own_program -TERM "$pid"; done
  wait 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log; do
    [[ -f "$log" ]] && sed "s|^|  $(basename "$log"): |" "$log" | tail -10
  done
  exit 1
}

# Without a display: one line, status 1, before the toolkit is started.
no_display() {
  local output status
  output="$(env "$@" "$vantor" "$work/none.gb" 2>&1)"
  status=$?
  [[ $status -eq 1 ]] || fail "without a display ($*) vantor ended with status $status"
  [[ "$output" == "vantor: cannot open the display "* && "$(wc -l <<<"$output")" -eq 1 ]] ||
    fail "without a display ($*) vantor printed: $output"
}
no_display -u DISPLAY -u WAYLAND_DISPLAY
no_display -u WAYLAND_DISPLAY DISPLAY=:7321

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
start_x_session
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
recent="$XDG_CONFIG_HOME/vantor/recent"

# A 32 KiB cartridge that loops at its entry point, with the console's logo
# and header checksum: one the console would start.
make_game() {
  head -c 32768 /dev/zero >"$1"
  printf '\x18\xfe' | dd of="$1" bs=1 seek=256 conv=notrunc status=none
  printf '\xce\xed\x66\x66\xcc\x0d\x00\x0b\x03\x73\x00\x83\x00\x0c\x00\x0d\x00\x08\x11\x1f\x88\x89\x00\x0e\xdc\xcc\x6e\xe6\xdd\xdd\xd9\x99\xbb\xbb\x67\x63\x6e\x0e\xec\xcc\xdd\xdc\x99\x9f\xbb\xb9\x33\x3e' |
    dd of="$1" bs=1 seek=260 conv=notrunc status=none
  printf '\xe7' | dd of="$1" bs=1 seek=333 conv=notrunc status=none
}

# Closes the main window $1 of the program $2, answering the exit question.
quit() {
  focus_window "$1"
  xdotool key ctrl+q
  answer_box Confirmation Return || fail "quitting a running game asked no question"
  expect_clean_exit "$2"
}

# A text file is no cartridge: refused with its reason, the window stays empty.
printf 'this is not a game at all\n' >notes.gb
"$vantor" notes.gb >"$work/first.log" 2>&1 &
first_pid=$!
main="$(wait_window 'Vantor( - .*)?')" || fail "the main window did not appear"
answer_box Error Return || fail "a 26-byte file gave no error box"
focus_window "$main"
xdotool key ctrl+q
expect_clean_exit "$first_pid"
first_pid=""
[[ ! -e "$recent" ]] || fail "a refused file reached the recent games: $(cat "$recent")"

# Zeros the console would refuse: they run, with a warning, and stay out of
# the recent games; a real game goes in.
head -c 32768 /dev/zero >zeros.gb
make_game game.gb
"$vantor" zeros.gb >"$work/first.log" 2>&1 &
first_pid=$!
main="$(wait_window 'Vantor( - .*)?')" || fail "the main window did not appear"
wait_until grep -q "warning: .*zeros.gb: its header fails the console's logo and header-checksum tests" "$work/first.log"
grep -q "warning: .*zeros.gb" "$work/first.log" || fail "no warning for a header the console would refuse"
quit "$main" "$first_pid"
first_pid=""
[[ ! -s "$recent" ]] || fail "a file the console would refuse reached the recent games: $(cat "$recent")"

# The same game in two windows, the second on a copy under another name that
# shares its saves (game.bin beside game.gb): the second says so and, left
# to its default answer, writes no save state. When the first ends, the
# second takes its saves over and writes them.
"$vantor" game.gb >"$work/first.log" 2>&1 &
first_pid=$!
main="$(wait_window 'Vantor( - .*)?')" || fail "the first window did not appear"
wait_until test -e "$recent" || fail "the game never reached the recent games"
grep -qx "$work/game.gb" "$recent" || fail "the recent games are $(cat "$recent")"
cp game.gb game.bin
"$vantor" game.bin >"$work/second.log" 2>&1 &
second_pid=$!
answer_box "Game already open" Return || fail "a second window on a game that shares the saves did not say so"
second_window() { xdotool search --onlyvisible --name '^Vantor( - .*)?$' 2>/dev/null | grep -vx "$main" | head -1; }
has_second_window() { [[ -n "$(second_window)" ]]; }
wait_until has_second_window || fail "the second window is not there"
second="$(second_window)"
focus_window "$second"
xdotool key F5
sleep 1
[[ ! -e game.st0 ]] || fail "the second window wrote a save state without being allowed to"
focus_window "$main"
xdotool key F5
wait_until test -e game.st0 || fail "the first window could not save a state"
rm game.st0
quit "$main" "$first_pid"
first_pid=""
# The second window looks for the lock once a second.
sleep 2
focus_window "$second"
xdotool key F5
wait_until test -e game.st0 || fail "the second window did not take the saves over once the first had ended"
quit "$second" "$second_pid"
second_pid=""
[[ ! -e game.sav.lock ]] || fail "the lock of the saves was left behind"
# A game in a read-only folder, as the installed demo is: root gives up its
# override of the permissions, as a player's program never had it.
mkdir -p readonly
make_game readonly/game.gb
chmod 555 readonly
saves="$work/data/vantor/saves"
as_player=()
[[ "$(id -u)" -eq 0 ]] && as_player=(setpriv --bounding-set=-dac_override --)
XDG_DATA_HOME="$work/data" "${as_player[@]}" "$vantor" readonly/game.gb >"$work/first.log" 2>&1 &
first_pid=$!
main="$(wait_window 'Vantor( - .*)?')" || fail "the window on a game in a read-only folder did not appear"
wait_until test -e "$saves/game.sav.lock" || fail "the lock of a read-only folder's game is not in the save folder"
focus_window "$main"
xdotool key F5
wait_until test -e "$saves/game.st0" || fail "F5 wrote no state into the save folder"
wait_until test -e "$saves/game.st0.png" || fail "the state's thumbnail is not beside it in the save folder"
xdotool key F12
wait_until test -e "$saves/game-1.png" || fail "F12 wrote no screenshot into the save folder"
quit "$main" "$first_pid"
first_pid=""
[[ "$(ls readonly)" == "game.gb" ]] || fail "files were written beside a ROM in a read-only folder: $(ls readonly)"
[[ ! -e "$saves/game.sav.lock" ]] || fail "the lock in the save folder was left behind"
chmod 755 readonly
echo "player end to end: ok"
