#!/usr/bin/env bash
# A long soak of the desktop program under a private X server, meant for a
# ThreadSanitizer build: a game runs while keys are pressed at random (buttons,
# turbo, pause, slots, save and load state), the key dialog is opened and
# cancelled, the game's colorization script is rewritten, and a second ROM is
# opened in place of the first; then the window is closed. It fails on any
# race report, a crash, an unclean exit, or a resident size that keeps growing.
#
# Usage: soak.sh VANTOR TESTROM_DIR [SECONDS]   (default 660 s)
# Not part of CI: it takes minutes on purpose.
set -uo pipefail

vantor="$1"
testroms="$2"
duration="${3:-660}"
here="$(cd "$(dirname "$0")" && pwd)"
first_rom="01-special.gb"
second_rom="06-ld_r_r.gb"
# The title bytes of 01-special.gb are all zero, so its script is named by
# the extension alone.
script_name=".pal.ini"

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  echo "work folder kept for inspection: $work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

cp "$testroms/blargg/$first_rom" "$testroms/blargg/$second_rom" "$work/"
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

wait_window() {
  local id
  for _ in $(seq 600); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
    [[ -n "$id" ]] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

wait_no_window() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

export TSAN_OPTIONS="suppressions=$here/../gui/tsan.supp log_path=$work/tsan halt_on_error=0 ${TSAN_OPTIONS:-}"
"$vantor" "$first_rom" >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window Vantor)" || fail "the main window did not appear"

focus_main() { xdotool windowactivate --sync "$main_window" >/dev/null 2>&1; }

rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status" 2>/dev/null; }

open_key_dialog_and_cancel() {
  focus_main
  xdotool key ctrl+p
  local dialog
  dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
  xdotool key Escape
  wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
}

open_second_rom() {
  focus_main
  xdotool key ctrl+o
  local dialog
  dialog="$(wait_window 'Please choose the game to load')" || fail "Ctrl+O opened no file dialog"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
  xdotool key ctrl+l
  xdotool type --delay 20 "$work/$second_rom"
  xdotool key Return
  wait_no_window 'Please choose the game to load' || fail "the file dialog did not close"
}

game_keys=(w a s d l k Return BackSpace)
special_keys=(p t F5 F6 F7 F8)
presses=0
samples=()
start=$SECONDS
next_sample=$SECONDS
second_opened=""
round=0
focus_main
while ((SECONDS - start < duration)); do
  kill -0 "$app_pid" 2>/dev/null || fail "vantor died (see $work/vantor.log)"
  if ((RANDOM % 4 == 0)); then
    key="${special_keys[RANDOM % ${#special_keys[@]}]}"
  else
    key="${game_keys[RANDOM % ${#game_keys[@]}]}"
  fi
  xdotool keydown "$key"
  sleep "0.0$((RANDOM % 9 + 1))"
  xdotool keyup "$key"
  ((presses++))
  round=$((round + 1))
  if ((round % 400 == 0)); then open_key_dialog_and_cancel; focus_main; fi
  if ((round % 250 == 0)); then write_script $((RANDOM % 256)); fi
  if [[ -z "$second_opened" ]] && ((SECONDS - start > duration / 2)); then
    open_second_rom
    second_opened=yes
    focus_main
  fi
  if ((SECONDS >= next_sample)); then
    samples+=("$(rss_kib)")
    next_sample=$((SECONDS + 30))
  fi
done
# Leave pause if the last key left the game paused; the exit question only
# needs a running game, which it is either way.
focus_main
xdotool key alt+F4
confirmation="$(wait_window Confirmation)" || fail "closing asked no question"
xdotool windowactivate --sync "$confirmation" >/dev/null 2>&1
xdotool key Return
for _ in $(seq 600); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "vantor did not end after its window was closed"
wait "$app_pid"
status=$?
app_pid=""

echo "soak: $((SECONDS - start)) s, $presses key presses, second ROM opened: ${second_opened:-no}"
echo "resident size samples (KiB): ${samples[*]}"
reports="$(cat "$work"/tsan* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer')"
echo "ThreadSanitizer reports: $reports, exit status: $status"
((status == 0)) || fail "vantor ended with status $status"
((reports == 0)) || fail "ThreadSanitizer reported races: $(ls "$work"/tsan*)"

# Memory must level off: the last third of the samples may not stand more than
# 20% above the first third.
count=${#samples[@]}
if ((count >= 6)); then
  third=$((count / 3))
  first_max=0
  last_max=0
  for ((i = 0; i < third; i++)); do ((samples[i] > first_max)) && first_max=${samples[i]}; done
  for ((i = count - third; i < count; i++)); do ((samples[i] > last_max)) && last_max=${samples[i]}; done
  ((last_max * 100 <= first_max * 120)) || fail "resident size grew from $first_max KiB to $last_max KiB"
fi
echo "soak passed"
