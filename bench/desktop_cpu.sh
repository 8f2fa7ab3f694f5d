#!/usr/bin/env bash
# Prints the processor time the desktop program and the X server take while
# the demo plays with Right held, over 20 s at the window's first size and
# again at four times the picture (640 x 576), as percent of one core, with
# the program's share per thread.
#
# Usage: bench/desktop_cpu.sh [VANTOR]   (default: build/vantor)
# Needs Xvfb, openbox, xdotool and xwininfo, as the desktop tests do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
vantor="$(realpath "${1:-$root/build/vantor}")"
work="$(mktemp -d)"
fail() { echo "desktop_cpu: $*" >&2; exit 1; }
app=""
xvfb_pid=""
wm_pid=""
cleanup() {
  for pid in $app $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/tests/support/x_session.sh"
start_x_session

# A copy, so that nothing is written beside the committed demo.
cp "$root/examples/vantor-demo.gb" "$root/examples/VANTORDEMO.pal.ini" "$work/"
(cd "$work" && exec "$vantor" "$work/vantor-demo.gb" >"$work/vantor.log" 2>&1) &
app=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name '^Vantor' 2>/dev/null | head -1)" && [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || fail "the window did not appear: $(cat "$work/vantor.log")"
xdotool windowactivate --sync "$window"
sleep 1
xdotool keydown Return; sleep 0.5; xdotool keyup Return  # past the title
sleep 2

ticks() { awk '{print $14 + $15}' "$1"; }
percent() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f%%", 100 * t / hz / 20}'; }

measure() {
  declare -A before
  local app0 x0 task
  for task in /proc/"$app"/task/*; do before[$task]=$(ticks "$task/stat"); done
  app0=$(ticks /proc/"$app"/stat); x0=$(ticks /proc/"$xvfb_pid"/stat)
  sleep 20
  echo "$1: program $(percent $(( $(ticks /proc/"$app"/stat) - app0 ))), X server $(percent $(( $(ticks /proc/"$xvfb_pid"/stat) - x0 )))"
  for task in /proc/"$app"/task/*; do
    local used=$(( $(ticks "$task/stat") - ${before[$task]:-0} ))
    if (( used > 0 )); then echo "  thread $(basename "$task") ($(cat "$task/comm")): $(percent "$used")"; fi
  done
}

xdotool keydown Right
measure "first size"
xdotool windowsize "$window" 640 600
sleep 2
measure "4x"
xdotool keyup Right
