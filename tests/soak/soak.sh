#!/usr/bin/env bash
# A long soak of the desktop program under a private X server, meant for a
# ThreadSanitizer build: a game runs while keys are pressed at random (buttons,
# turbo, pause, slots, save and load state), the key dialog is opened and
# cancelled, the game's colorization script is rewritten, and a second ROM is
# opened in place of the first through File > Open ROM; then the window is
# closed. It fails on any race report, a crash, an unexpected error box, an
# unclean exit, or a resident size that keeps growing.
#
# Usage: soak.sh VANTOR TESTROM_DIR [SECONDS]   (default 660 s)
# SOAK_SEED seeds the random keys (default: the time), so that a failing run
# can be repeated. Exit status 0 passed, 1 failed, 77 skipped.
# Not part of CI: it takes minutes on purpose.
set -uo pipefail

# Both as absolute paths: the run happens in a scratch folder.
vantor="$(realpath -- "$1")"
testroms="$(realpath -- "$2")"
duration="${3:-660}"
seed="${SOAK_SEED:-$(date +%s)}"
here="$(cd "$(dirname "$0")" && pwd)"
first_rom="01-special.gb"
second_rom="06-ld_r_r.gb"
# The title bytes of 01-special.gb are all zero, so its script is named by
# the extension alone.
script_name=".pal.ini"
# ThreadSanitizer makes the program several times slower; dialogs and boxes
# get this long to appear or go.
wait_tenths=600
sample_seconds=30

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
for rom in "$first_rom" "$second_rom"; do
  [[ -f "$testroms/blargg/$rom" ]] || { echo "SKIPPED: $testroms/blargg/$rom not found"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
app_pid=""
passed=""
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [[ -n "$passed" ]]; then
    rm -rf "$work"
  else
    echo "work folder kept for inspection: $work"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

source "$here/../support/x_session.sh"
start_x_session

cp "$testroms/blargg/$first_rom" "$testroms/blargg/$second_rom" "$work/"
chmod u+w "$work"/*.gb
cd "$work" || exit 1

write_script() {
  cat >"$script_name" <<SCRIPT
init:
setpalette 1, rgb($1, 40, 40), rgb(120, $1, 60), rgb(60, 60, $1), rgb(10, 10, 10)
addtilecrc 0, 255
end
[default]:
addtilerule 0, 383, 1
end
SCRIPT
}
write_script 200

visible_window() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

wait_window() {
  local id
  for _ in $(seq "$wait_tenths"); do
    id="$(visible_window "$1")"
    [[ -n "$id" ]] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

wait_no_window() {
  for _ in $(seq "$wait_tenths"); do
    [[ -z "$(visible_window "$1")" ]] && return 0
    sleep 0.1
  done
  return 1
}

# Every report goes to a file of its own, none is lost in the program's output.
export TSAN_OPTIONS="suppressions=$here/../gui/tsan.supp log_path=$work/tsan halt_on_error=0 ${TSAN_OPTIONS:-}"
# SDL's silent device plays at the real pace, so the audio thread mixes the
# game's sound as it would for a sound card.
export SDL_AUDIODRIVER=dummy
# The file dialog keeps its settings in memory instead of a missing dconf.
export GSETTINGS_BACKEND=memory
# The list of recent games goes to the scratch folder, not the user's.
export XDG_CONFIG_HOME="$work/config"
"$vantor" "$first_rom" >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window Vantor)" || fail "the main window did not appear"

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status" 2>/dev/null; }

# Boxes that only a fault brings up; keys sent meanwhile would go to them.
check_no_error_box() {
  local title
  for title in Error "Script error" "Script message"; do
    [[ -z "$(visible_window "$title")" ]] || fail "an unexpected '$title' box appeared (see $work/vantor.log)"
  done
}

open_key_dialog_and_cancel() {
  focus_main
  xdotool key ctrl+p
  local dialog
  dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
  xdotool key Escape
  wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
}

# The path goes into the dialog's location field. Its completion popup may
# take the first Return, so Return is pressed until the dialog has gone.
open_second_rom() {
  focus_main
  xdotool key ctrl+o
  local title='Please choose the game to load' dialog
  dialog="$(wait_window "$title")" || fail "Ctrl+O opened no file dialog"
  sleep 2
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
  xdotool key ctrl+l
  sleep 1
  xdotool type --delay 50 "$work/$second_rom"
  for _ in 1 2 3 4 5; do
    sleep 2
    [[ -z "$(visible_window "$title")" ]] && break
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool key Return
  done
  wait_no_window "$title" || fail "the file dialog did not close"
  # The running game names the state files: F5 must now write one of the second ROM.
  focus_main
  xdotool key F5
  for _ in $(seq "$wait_tenths"); do
    compgen -G "${second_rom%.gb}.st[0-9]" >/dev/null && return 0
    sleep 0.1
  done
  fail "after Open ROM, F5 wrote no state of $second_rom"
}

echo "soak: seed $seed, $duration s of random keys"
RANDOM=$seed
game_keys=(w a s d l k Return BackSpace)
special_keys=(p t F5 F6 F7 F8)
presses=0
dialogs=0
script_versions=1
samples=()
start=$SECONDS
# Checks, dialogs, script rewrites and samples come by the clock, between keys.
next_check=$start
next_dialog=$((start + 45))
next_script=$((start + 60))
next_sample=$start
second_at=$((start + duration / 2))
second_opened=""
focus_main
while ((SECONDS - start < duration)); do
  kill -0 "$app_pid" 2>/dev/null || fail "vantor died (see $work/vantor.log)"
  if ((SECONDS >= next_check)); then
    check_no_error_box
    next_check=$((SECONDS + 5))
  fi
  if ((RANDOM % 4 == 0)); then
    key="${special_keys[RANDOM % ${#special_keys[@]}]}"
  else
    key="${game_keys[RANDOM % ${#game_keys[@]}]}"
  fi
  xdotool keydown "$key" sleep "0.0$((RANDOM % 9 + 1))" keyup "$key"
  ((presses++))
  if ((SECONDS >= next_dialog)); then
    open_key_dialog_and_cancel
    ((dialogs++))
    focus_main
    next_dialog=$((SECONDS + 90))
  fi
  if ((SECONDS >= next_script)); then
    write_script $((RANDOM % 256))
    ((script_versions++))
    next_script=$((SECONDS + 120))
  fi
  if [[ -z "$second_opened" ]] && ((SECONDS >= second_at)); then
    open_second_rom
    second_opened=yes
  fi
  if ((SECONDS >= next_sample)); then
    samples+=("$(rss_kib)")
    next_sample=$((next_sample + sample_seconds))
  fi
done
samples+=("$(rss_kib)")
elapsed=$((SECONDS - start))

# Paused or not, a game is loaded, so the close box asks the exit question.
focus_main
xdotool key alt+F4
confirmation="$(wait_window Confirmation)" || fail "closing asked no question"
xdotool windowactivate --sync "$confirmation" >/dev/null 2>&1
xdotool key Return
for _ in $(seq "$wait_tenths"); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "vantor did not end after its window was closed"
wait "$app_pid"
status=$?
app_pid=""

count=${#samples[@]}
max=0
for value in "${samples[@]}"; do ((value > max)) && max=$value; done
echo "soak: $elapsed s, $presses key presses, $dialogs key dialogs, $script_versions script versions," \
  "second ROM opened: ${second_opened:-no}"
echo "soak: $count resident size samples (KiB): ${samples[*]}"
echo "soak: resident size first ${samples[0]} KiB, last ${samples[count - 1]} KiB, max $max KiB"
reports="$(cat "$work"/tsan* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer')"
echo "soak: ThreadSanitizer reports: $reports, exit status: $status"
((reports == 0)) || fail "ThreadSanitizer reported races: $(ls "$work"/tsan*)"
((status == 0)) || fail "vantor ended with status $status"

# Memory must level off: the last third of the samples may not stand more than
# 20% above the first third.
((count >= 6)) || fail "only $count resident size samples, too few to judge"
third=$((count / 3))
first_max=0
last_max=0
for ((i = 0; i < third; i++)); do ((samples[i] > first_max)) && first_max=${samples[i]}; done
for ((i = count - third; i < count; i++)); do ((samples[i] > last_max)) && last_max=${samples[i]}; done
echo "soak: largest sample of the first third $first_max KiB, of the last third $last_max KiB"
((last_max * 100 <= first_max * 120)) || fail "resident size grew from $first_max KiB to $last_max KiB"
passed=yes
echo "soak passed"
