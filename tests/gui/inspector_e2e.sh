#!/usr/bin/env bash
# The script author's tools in the real window, under a private X server:
# - File > Record Input (Ctrl+I) plays the demo again from its start, records
#   the keys until it is given again, and vantor-cli --input replays the file
#   to the very picture the window showed when the recording stopped;
# - View > Video Memory (Ctrl+V) opens beside the game, right of it or, where
#   there is no room, left of it; its Tiles page numbers the rows and
#   columns, and its Palettes page leaves each label clear of the next
#   swatch; pointing at a tile of the demo's title names it (in the window's
#   title, where xdotool reads it, and its picture), and clicking it offers
#   its addtilerule and its addtiledatarule line, either of which goes to the
#   clipboard.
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
# Room for the game and the inspector side by side.
x_screen=1920x1080x24
begin_window_test

cp "$examples/vantor-demo.gb" "$examples/VANTORDEMO.pal.ini" "$work/"
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"

# The window's X, Y, WIDTH and HEIGHT into those variables.
geometry_of() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# Whether the inspector ($1) stands right (or, with "left", left) of the
# main window, next to it and level with its top: clear of it, yet as close
# as the window frames allow.
beside_main() {
  geometry_of "$main_window"
  local main_left=$X main_right=$((X + WIDTH)) main_top=$Y
  geometry_of "$1"
  local gap=$((X - main_right))
  [[ "$2" == left ]] && gap=$((main_left - X - WIDTH))
  ((gap >= 0 && gap <= 40 && Y - main_top <= 40 && main_top - Y <= 40))
}

# Moves the main window to ($1, $2), opens the inspector (into $inspector)
# and fails unless it stands on side $3 of the game.
open_inspector_with_game_at() {
  xdotool windowmove "$main_window" "$1" "$2"
  wait_until main_near "$1" "$2" || fail "the game's window did not move to $1, $2: $(xdotool getwindowgeometry "$main_window")"
  focus_main
  xdotool key ctrl+v
  inspector="$(wait_window 'Video Memory.*')" || fail "View > Video Memory opened no window"
  wait_until beside_main "$inspector" "$3" || fail "the inspector does not open $3 of the game:" \
    "$(xdotool getwindowgeometry "$main_window") and $(xdotool getwindowgeometry "$inspector")"
}

# Whether the main window's frame stands at ($1, $2): the window itself is
# inside the frame's border, below its title bar.
main_near() {
  geometry_of "$main_window"
  ((X >= $1 && X - $1 <= 40 && Y >= $2 && Y - $2 <= 80))
}

# "X Y" of the first pixel of the views' dark gap colour in image $1: the
# top left corner of the page shown.
page_origin() {
  convert "$1" -depth 8 txt:- |
    awk -F'[,:]' '/#303030/ { if (x == "" || $1 < x) x = $1; if (y == "" || $2 < y) y = $2 } END { print x, y }'
}

# Whether the region $2 (WxH+X+Y) of image $1 holds text and nothing else:
# only greys (white numbers on the dark gap), some of them bright.
holds_only_grey_text() {
  convert "$1" -crop "$2" -depth 8 txt:- |
    awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[1] != c[2] || c[2] != c[3]) colour++; if (c[1] >= 192) bright++ }
      END { exit !(colour == 0 && bright > 10) }'
}

# Whether, in image $1, the label right of the first swatch filled with
# colour $2 (hex digits) ends at least three pixels before the next swatch,
# filled with $3, begins: no swatch covers it.
label_clear_of_next_swatch() {
  convert "$1" -depth 8 txt:- | awk -F'[,:() #]+' -v left="$2" -v right="$3" '
    NR > 1 { x = $1; y = $2; hex[x "," y] = $6; grey[x "," y] = $3; if ($6 == left) count[y]++; if (x > width) width = x }
    END {
      for (top = 0; count[top] < 10; top++) if (top > 5000) exit 1
      end_of_left = -1
      for (x = 0; x <= width; x++) if (hex[x "," top] == left) end_of_left = x
      for (next_left = end_of_left + 1; next_left <= width && hex[next_left "," top] != right; next_left++) {}
      last = end_of_left
      for (y = top; y < top + 22; y++) for (x = end_of_left + 1; x < next_left; x++) if (grey[x "," y] >= 144 && x > last) last = x
      exit !(next_left - last >= 4)
    }'
}

# A key held for a few frames, as a person presses it.
press() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
}

"$vantor" vantor-demo.gb >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window 'Vantor( - .*)?')" || fail "the main window did not appear"
focus_main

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

# The inspector, on the title screen of a fresh start, with the game near
# the screen's left edge: it opens right of the game.
press p
xdotool key ctrl+r
sleep 0.5
open_inspector_with_game_at 40 60 right

# Hovered tile as the inspector's title names it: "Video Memory - Tile 139 (+11): ...".
hovered_title() { xdotool getwindowname "$inspector" 2>/dev/null; }
hovered_tile() { hovered_title | sed -n 's/^Video Memory - Tile \([0-9]*\).*/\1/p'; }

# Points at ($1, $2) until the inspector's title names a tile there ($3,
# or any when empty). A pointer that jumps, as xdotool's does where a hand
# glides, can move again before the toolkit has asked where it went (as
# soon as the inspector comes up, say), and that move is then never told;
# the pixel of a resting hand's jitter tells it again.
pointer_jitter=0
names_tile_at() {
  local tile
  tile="$(hovered_tile)"
  [[ -n "$tile" && (-z "$3" || "$tile" == "$3") ]] && return 0
  pointer_jitter=$((1 - pointer_jitter))
  xdotool mousemove $(($1 + pointer_jitter)) $(($2 + pointer_jitter))
  return 1
}

eval "$(xdotool getwindowgeometry --shell "$inspector")"
# Somewhere over the tiles, below the page tabs; the tile found there tells
# how far the known tile is.
wait_until names_tile_at $((X + 40)) $((Y + 90)) "" || fail "pointing at the tiles named none: title \"$(hovered_title)\""
seen="$(hovered_tile)"
dx=$(((known_tile % tile_columns - seen % tile_columns) * tile_cell))
dy=$(((known_tile / tile_columns - seen / tile_columns) * tile_cell))
wait_until names_tile_at $((X + 40 + dx)) $((Y + 90 + dy)) "$known_tile" ||
  fail "hovering tile $known_tile shows \"$(hovered_title)\""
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
  open_menu click 1
  for ((down = 0; down < downs; down++)); do xdotool key Down; done
  xdotool key Return
  wait_menus_gone
  wait_until clipboard_is "$wanted"
  clip="$(xclip -o -selection clipboard 2>/dev/null)"
  [[ "$clip" == "$wanted" ]] || fail "choosing line $downs of the tile's menu copied \"$clip\""
}
copy_line 1 "addtilerule $known_tile, $known_palette"
copy_line 2 "addtiledatarule \"$known_data\", $known_palette"

# The Tiles page: numbers left of the rows and above the columns, where
# nothing but the numbers is drawn.
import -window "$inspector" tiles.png 2>/dev/null || fail "no picture of the inspector"
read -r page_x page_y < <(page_origin tiles.png)
[[ -n "$page_x" ]] || fail "the inspector shows no page of tiles"
holds_only_grey_text tiles.png "14x270+$page_x+$((page_y + 30))" || fail "the rows of tiles have no numbers on their left"
holds_only_grey_text tiles.png "340x8+$((page_x + 40))+$((page_y + 2))" || fail "the columns of tiles have no numbers above"

# The Palettes page, the last one: the demo's title sets BGP to 0xE4, so the
# BGP row shows colour numbers 1 and 2 in the greys 0xAAAAAA and 0x555555.
focus_window "$inspector"
xdotool key ctrl+Page_Up
palettes_shown_clear() {
  import -window "$inspector" palettes.png 2>/dev/null && label_clear_of_next_swatch palettes.png AAAAAA 555555
}
wait_until palettes_shown_clear || fail "a swatch covers the label 1>1 of BGP, or the Palettes page never showed"

# With the game at the screen's right edge, the inspector opens left of it.
xdotool key alt+F4
wait_no_window 'Video Memory.*' || fail "the inspector did not close"
geometry_of "$main_window"
open_inspector_with_game_at $((1920 - WIDTH - 40)) 60 left

kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
