#!/usr/bin/env bash
# The desktop program under a private X server: the game picture reaches the
# window scaled x2, F5 writes a save state, Ctrl+P opens the key dialog and
# Escape or Cancel closes it, a ROM that cannot be loaded leaves the empty
# window, and closing the window ends the program with status 0. A script's
# message box that holds the game leaves the window working, closing the
# window dismisses it and keeps the battery file, and a killed program
# leaves no box behind.
#
# Usage: end_to_end.sh VANTOR VANTOR_CLI TESTROM_DIR
# Exit status 77 (skipped) when the X tools or the test ROMs are missing.
set -uo pipefail

vantor="$1"
cli="$2"
testroms="$3"
rom_name="01-special.gb"
# The screen of this ROM stands still once its test has ended.
cli_frames=900
# Generous, so that a slow build (ThreadSanitizer) passes too.
wait_seconds="${VANTOR_E2E_WAIT:-60}"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in Xvfb openbox xdotool xprop import compare convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages.txt)"
done
[[ -f "$testroms/blargg/$rom_name" ]] || skip "shared test ROM $testroms/blargg/$rom_name not found"

# A ThreadSanitizer build reports races as exit status 66; only those of
# uninstrumented system libraries are suppressed.
here="$(cd "$(dirname "$0")" && pwd)"
export TSAN_OPTIONS="suppressions=$here/tsan.supp ${TSAN_OPTIONS:-}"

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  [[ -f "$work/vantor.log" ]] && sed 's/^/  vantor: /' "$work/vantor.log" | tail -20
  exit 1
}

source "$here/../support/x_session.sh"
start_x_session

# Save files and config.cfg land beside the copy, never in the shared folder.
cp "$testroms/blargg/$rom_name" "$work/"
cd "$work" || exit 1

# Waits until a visible window titled exactly $1 exists; prints its id.
wait_window() {
  local id
  for _ in $(seq $((wait_seconds * 10))); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
    [[ -n "$id" ]] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

wait_no_window() {
  for _ in $(seq $((wait_seconds * 10))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Waits for the program to end; fails unless it ended with status 0.
expect_clean_exit() {
  for _ in $(seq $((wait_seconds * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      local status=$?
      app_pid=""
      [[ $status -eq 0 ]] || fail "vantor ended with status $status"
      return 0
    fi
    sleep 0.1
  done
  fail "vantor did not end after its window was closed"
}

start_vantor() {
  "$vantor" "$@" >"$work/vantor.log" 2>&1 &
  app_pid=$!
  main_window="$(wait_window Vantor)" || fail "the main window did not appear"
  xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
}

# Scenario 1: the picture, a save state, the key dialog, the exit question.
"$cli" --frames "$cli_frames" --screenshot "$work/expected.png" "$rom_name" >/dev/null 2>&1 ||
  fail "vantor-cli could not take the reference screenshot"
convert "$work/expected.png" -filter point -resize 200% "$work/expected_x2.png"

start_vantor "$rom_name"
# The game's picture scaled x2 stands somewhere below the menu bar: search for
# it in the whole window until the game has reached its final screen.
matched=""
for _ in $(seq "$wait_seconds"); do
  sleep 1
  import -window "$main_window" "$work/window.png" 2>/dev/null || continue
  offset="$(compare -metric AE -subimage-search "$work/window.png" "$work/expected_x2.png" null: 2>&1)"
  # Output: "<differing pixels> @ x,y"
  differing="${offset%% *}"
  if [[ "$differing" =~ ^[0-9]+$ ]] && ((differing < 320 * 288 / 100)); then
    matched="$offset"
    break
  fi
done
[[ -n "$matched" ]] || fail "the window never showed the game picture scaled x2 (last: $offset)"
[[ "${matched#*@ }" == 0,* ]] || fail "the picture does not start at the left edge: $matched"
echo "picture matched: $matched"

xdotool key F5
state="${rom_name%.gb}.st0"
for _ in $(seq 50); do
  [[ -f "$state" ]] && break
  sleep 0.1
done
[[ -f "$state" ]] || fail "F5 wrote no $state"
# A cartridge without RAM gives the 16854-byte state.
size="$(stat -c %s "$state")"
[[ "$size" -eq 16854 ]] || fail "$state is $size bytes, expected 16854"

xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Escape
wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog a second time"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key alt+c
wait_no_window 'Input Settings' || fail "Cancel did not close the key dialog"
[[ ! -e config.cfg ]] || fail "cancelling the key dialog wrote config.cfg"

# Rebinding Up (the first key button has the focus) to F2 and saving.
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog a third time"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key space
capture="$(wait_window 'Waiting for input...')" || fail "a key button opened no capture dialog"
xdotool windowactivate --sync "$capture" >/dev/null 2>&1
xdotool key F2
wait_no_window 'Waiting for input...' || fail "the capture dialog did not take F2"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key alt+s
wait_no_window 'Input Settings' || fail "Save did not close the key dialog"
[[ "$(cat config.cfg 2>/dev/null)" == "341 83 65 68 76 75 13 8 80 344 345 84 347 346 " ]] ||
  fail "Save wrote '$(cat config.cfg 2>/dev/null)' to config.cfg"

# The close box: a game runs, so the exit question comes; Yes ends the program.
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key alt+F4
wait_window Confirmation >/dev/null || fail "closing while a game runs asked no question"
xdotool key Return
expect_clean_exit

# Scenario 2: a ROM that cannot be loaded leaves the empty window, which then
# closes without a question.
start_vantor "missing.gb"
error_box="$(wait_window Error)" || fail "a missing ROM showed no error box"
xdotool windowactivate --sync "$error_box" >/dev/null 2>&1
xdotool key Return
wait_no_window Error || fail "the error box did not close"
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key ctrl+q
expect_clean_exit

# Scenario 3: a game that writes its cartridge RAM and switches the LCD on,
# where its script shows a message box; the box holds the game, not the window.
# Its title is blank, as that of 01-special.gb, so its script is ".pal.ini".
boxed_rom="boxed.gb"
head -c 32768 /dev/zero >"$boxed_rom"
# ld a,0a; ld (0000),a; ld a,5a; ld (a000),a: the RAM on and written;
# ld a,11; ldh (40),a; ld a,91; ldh (40),a: the LCD off and on; jr -2.
printf '\x3e\x0a\xea\x00\x00\x3e\x5a\xea\x00\xa0\x3e\x11\xe0\x40\x3e\x91\xe0\x40\x18\xfe' |
  dd of="$boxed_rom" bs=1 seek=256 conv=notrunc status=none
# MBC1 with RAM and battery, 32 KiB of ROM, 8 KiB of RAM.
printf '\x03\x00\x02' | dd of="$boxed_rom" bs=1 seek=327 conv=notrunc status=none
printf 'init:\naddtilecrc 0, 383\nend\n[default]:\nmsgbox "Hello from the script"\nend\n' >.pal.ini
rm -f boxed.st0 boxed.sav

start_vantor "$boxed_rom"
wait_window 'Script message' >/dev/null || fail "the script's msgbox showed no box"
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key F5
# The key dialog proves the window still takes keys after F5.
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "the window froze while the script's box was open (F5, then Ctrl+P)"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Escape
wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
[[ ! -e boxed.st0 ]] || fail "F5 saved a state while the script's box held the game"
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
xdotool key alt+F4
wait_window Confirmation >/dev/null || fail "closing while the box was open asked no question"
xdotool key Return
expect_clean_exit
wait_no_window 'Script message' || fail "the script's box outlived the program"
[[ "$(od -An -tx1 -N1 boxed.sav 2>/dev/null | tr -d ' ')" == 5a ]] || fail "closing did not keep the battery file"

# Scenario 4: killed while the box is open, the program takes its box along.
start_vantor "$boxed_rom"
wait_window 'Script message' >/dev/null || fail "the script's msgbox showed no box the second time"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
wait_no_window 'Script message' || fail "a box outlived the killed program"

echo "end-to-end: all scenarios passed"
