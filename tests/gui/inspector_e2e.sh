#!/usr/bin/env bash
# The script author's tools in the real window, under a private X server:
# - File > Record Input (Ctrl+I) plays the demo again from its start, records
#   the keys until it is given again, and vantor-cli --input replays the file
#   to the very picture the window showed when the recording stopped;
# - View > Video Memory (Ctrl+V) opens beside the game; pointing at a tile of
#   the demo's title names it (in the window's title, where xdotool reads
#   it, and its picture), and clicking it offers its addtilerule and its
#   addtiledatarule line, either of which goes to the clipboard.
#
# Usage: inspector_e2e.sh VANTOR VANTOR_CLI EXAMPLES_DIR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
cli="$2"
examples="$3"
wait_seconds="${VANTOR_E2E_WAIT:-60}"
# The tiles view: 16 tiles to a row, each 3 x 8 pixels and a pixel apart.
tile_cell=25
tile_columns=16
# A letter of the demo's title text: tile 139 (+11), palette 2 on the title.
known_tile=139
known_palette=2
known_data="3838 4444 4444 7c7c 4444 4444 4444 0000"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in Xvfb openbox xdotool xprop xclip import compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages.txt)"
done

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
begin_window_test

cp "$examples/vantor-demo.gb" "$examples/VANTORDEMO.pal.ini" "$work/"
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"

focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

# A key held for a few frames, as a person presses it.
press() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
}

"$vantor" vantor-demo.gb >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window 'Vantor( - .*)?')" || fail "the main window did not appear"
focus "$main_window"

# Recording: the demo starts again at Ctrl+I; Start leaves the title for the
# playfield, where the pad moves the player; P pauses, F12 saves the
# picture, Ctrl+I ends the recording.
sleep 1
xdotool key ctrl+i
sleep 1.5
press Return
sleep 1
press d
press l
sleep 0.5
press p
sleep 0.5
xdotool key F12
wait_until test -s vantor-demo-1.png || fail "F12 wrote no screenshot"
xdotool key ctrl+i
wait_until test -s vantor-demo-1.input || fail "ending the recording wrote no vantor-demo-1.input"
grep -q ' start$' vantor-demo-1.input || fail "the recording holds no Start: $(cat vantor-demo-1.input)"

# The last line tells how many frames ran. A host running late leaves up to
# four frames undrawn, so the window shows one of the last five.
frames="$(tail -1 vantor-demo-1.input | cut -d' ' -f1)"
[[ "$frames" =~ ^[0-9]+$ ]] || fail "the recording does not end with its frame count: $(tail -1 vantor-demo-1.input)"
matched=""
for ((run = frames; run >= frames - 4 && run > 0; run--)); do
  "$cli" --no-battery --input vantor-demo-1.input --frames "$run" --screenshot "replay-$run.png" vantor-demo.gb \
    >/dev/null 2>&1 || fail "vantor-cli could not replay the recording"
  if [[ "$(compare -metric AE vantor-demo-1.png "replay-$run.png" null: 2>&1)" == "0" ]]; then
    matched="$run"
    break
  fi
done
[[ -n "$matched" ]] || fail "no replay of the last five of $frames frames gives the window's picture"
"$cli" --no-battery --frames "$matched" --screenshot unplayed.png vantor-demo.gb >/dev/null 2>&1
[[ "$(compare -metric AE vantor-demo-1.png unplayed.png null: 2>&1)" != "0" ]] ||
  fail "the recorded keys made no difference to the picture: the test proves nothing"

# The inspector, on the title screen of a fresh start.
press p
xdotool key ctrl+r
sleep 1
xdotool key ctrl+v
inspector="$(wait_window 'Video Memory.*')" || fail "View > Video Memory opened no window"

# Hovered tile as the inspector's title names it: "Video Memory - Tile 139 (+11): ...".
hovered_title() { xdotool getwindowname "$inspector" 2>/dev/null; }
hovered_tile() { hovered_title | sed -n 's/^Video Memory - Tile \([0-9]*\).*/\1/p'; }

eval "$(xdotool getwindowgeometry --shell "$inspector")"
# Somewhere over the tiles, below the page tabs; the tile found there tells
# how far the known tile is.
xdotool mousemove $((X + 40)) $((Y + 90))
sleep 0.3
xdotool mousemove $((X + 41)) $((Y + 91))
tile_hovered() { [[ -n "$(hovered_tile)" ]]; }
wait_until tile_hovered
seen="$(hovered_tile)"
[[ -n "$seen" ]] || fail "pointing at the tiles named none: title \"$(hovered_title)\""
dx=$(((known_tile % tile_columns - seen % tile_columns) * tile_cell))
dy=$(((known_tile / tile_columns - seen / tile_columns) * tile_cell))
xdotool mousemove $((X + 41 + dx)) $((Y + 91 + dy))
sleep 0.5
title="$(hovered_title)"
[[ "$title" == "Video Memory - Tile $known_tile (+$((known_tile - 128))): palette $known_palette,"* ]] ||
  fail "hovering tile $known_tile shows \"$title\""
[[ "$title" =~ on\ screen\ [1-9][0-9]*\ times?,\ data\ $known_data$ ]] ||
  fail "tile $known_tile is on the title screen with its picture, yet: \"$title\""

# The click opens a menu of the two lines; the keys choose the first, then
# (after another click) the second.
clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
copy_line() {
  local downs="$1" wanted="$2"
  xdotool click 1
  sleep 0.5
  for ((down = 0; down < downs; down++)); do xdotool key Down; done
  xdotool key Return
  wait_until clipboard_is "$wanted"
  clip="$(xclip -o -selection clipboard 2>/dev/null)"
  [[ "$clip" == "$wanted" ]] || fail "choosing line $downs of the tile's menu copied \"$clip\""
}
copy_line 1 "addtilerule $known_tile, $known_palette"
copy_line 2 "addtiledatarule \"$known_data\", $known_palette"

kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
