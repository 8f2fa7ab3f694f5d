#!/usr/bin/env bash
# The player's window under a private X server: the pause shown in the title,
# a game opened while paused runs, the Emulation menu pauses, picks the slot
# that F5 saves into and marks the slot saved in its menu, rewinding brings
# back an earlier picture and playing goes on from there, View > Size sets the
# window to whole multiples of the picture without going past the screen
# (at 1x the picture centred between black bars in the room the menu bar keeps),
# keeping the aspect ratio shows black bars, Escape leaves full screen, the
# empty window says how to open a game, and the key dialog cancels a capture
# on Escape and asks before saving one key for two actions, and the
# hardware-exact rules are kept and taken up at the next reset.
#
# The status bar cannot be read from outside the program: the pause is read
# from the window title (which carries it too), the other states from files
# written, window sizes and screenshots.
#
# Usage: player_window_e2e.sh VANTOR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
wait_seconds="${VANTOR_E2E_WAIT:-60}"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in Xvfb openbox xdotool xprop xwininfo import compare convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages.txt)"
done

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
begin_window_test

cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/vantor/settings.ini"

# Light for its first 120 frames (two seconds), dark from then on: it counts
# frames at 0xC000 from V-blank to V-blank and sets BGP from the count.
make_rom clock.gb '\x21\x00\xc0\xf0\x44\xfe\x90\x20\xfa\x7e\xfe\x78\x30\x01\x34\x7e\xfe\x78\x3e\x00\x38\x02\x3e\xff\xe0\x47\xf0\x44\xfe\x90\x28\xfa\x18\xe1'
# Light while no button is held, dark while A, B, Select or Start is.
make_rom buttons.gb '\x3e\x10\xe0\x00\xf0\x00\xe6\x0f\xfe\x0f\x28\x06\x3e\xff\xe0\x47\x18\xee\x3e\x00\xe0\x47\x18\xe8'

window_width() { xwininfo -id "$main_window" | awk '/Width:/ {print $2}'; }

width_is() { [[ "$(window_width)" == "$1" ]]; }

"$vantor" >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window Vantor)" || fail "the main window did not appear"
focus_main
black="0 0 0"

# The empty window says how to open a game: light letters on black.
shows_words() {
  import -window "$main_window" "$work/empty.png" 2>/dev/null &&
    [[ "$(convert "$work/empty.png" -crop 300x40+10+50 +repage -format '%[fx:maxima.r]' info:)" != 0 ]]
}
wait_until shows_words || fail "the empty window shows no words"

# P before any game, then a game opened: it runs (the title has no pause, and
# the picture is the game's).
xdotool key p
sleep 0.5
open_with_dialog "$work/clock.gb"
wait_until title_is "Vantor - clock.gb" || fail "opening after P gave the title '$(title)'"
light="$(wait_colour is "$lightest")" || fail "the game opened after P shows $(picture_colour), not its light screen"
# The earlier picture for the rewind below, and a dark one once it comes.
cp "$work/colour.png" "$work/early.png"
dark="$(wait_colour is "$darkest")" || fail "the clock ROM never turned dark: the game does not run"

# Rewind: held R brings back the light picture of its first two seconds,
# pixel for pixel; let go, the game goes on and turns dark again.
focus_main
xdotool keydown r
rewound="$(wait_colour is "$light")" || { xdotool keyup r; fail "holding R did not bring back the earlier picture"; }
xdotool keyup r
# Inside the picture only: the status bar says the game is rewinding.
convert "$work/early.png" -crop 300x230+10+40 +repage "$work/early_picture.png"
convert "$work/colour.png" -crop 300x230+10+40 +repage "$work/rewound_picture.png"
compare -metric AE "$work/early_picture.png" "$work/rewound_picture.png" null: 2>"$work/rewind_diff.txt"
[[ "$(cat "$work/rewind_diff.txt")" == 0 ]] || fail "the rewound picture differs from the earlier one in $(cat "$work/rewind_diff.txt") pixels"
wait_colour is "$dark" >/dev/null || fail "after rewinding the game did not go on"

# Pause shows in the title, from the key and from Emulation > Pause.
focus_main
xdotool key p
wait_until title_is "Vantor - clock.gb (Pause)" || fail "P gave the title '$(title)'"
menu_keys e p
wait_until title_is "Vantor - clock.gb" || fail "Emulation > Pause did not resume: '$(title)'"
menu_keys e p
wait_until title_is "Vantor - clock.gb (Pause)" || fail "Emulation > Pause did not pause: '$(title)'"

# Another game opened while paused runs: its buttons darken its screen.
open_with_dialog "$work/buttons.gb"
wait_until title_is "Vantor - buttons.gb" || fail "opening while paused gave the title '$(title)'"
wait_colour is "$lightest" >/dev/null || fail "the game opened while paused shows $(picture_colour), not its light screen"
focus_main
xdotool keydown l
wait_colour is "$darkest" >/dev/null || { xdotool keyup l; fail "the game opened while paused does not run"; }
xdotool keyup l

# Emulation > Slot > 3, then F5 saves there; the slot's menu label changes
# from empty to the time of the save.
# A menu just shown may not be drawn yet: its picture counts once it holds
# more than its background.
drawn_menu() { import -window "$menu_window" "$1" 2>/dev/null && (($(convert "$1" -format %k info:) > 8)); }
open_menus e o
wait_until drawn_menu "$work/slots_before.png" || fail "the Slot menu was never drawn"
close_menus
menu_keys e o 3
focus_main
xdotool key F5
wait_until test -e buttons.st3 || fail "F5 after Emulation > Slot > 3 wrote no buttons.st3"
[[ ! -e buttons.st0 ]] || fail "F5 after choosing slot 3 wrote slot 0"
open_menus e o
slot_menu_changed() {
  drawn_menu "$work/slots_after.png" &&
    [[ "$(compare -metric AE "$work/slots_before.png" "$work/slots_after.png" null: 2>&1)" != 0 ]]
}
wait_until slot_menu_changed || fail "the Slot menu looks the same before and after slot 3 was saved"
close_menus

# Fast-forward speed, kept in the settings file.
menu_keys e f 4
wait_until grep -q '^fast_forward=4$' "$settings" 2>/dev/null || fail "Fast-forward speed 4x was not kept in $settings"

# View > Size: x3, x1, and x4, the largest this 1024x768 screen holds (x5 and
# x6 are not offered).
menu_keys v z 3
wait_until width_is 480 || fail "View > Size > 3x gave a width of $(window_width)"
# At 1x the menu bar keeps the window a little wider than the picture.
menu_keys v z 1
one_x_wide() { (($(window_width) >= 160 && $(window_width) < 320)); }
wait_until one_x_wide || fail "View > Size > 1x gave a width of $(window_width)"
# The picture stands at its own size in the middle, between black bars.
one_x="$(window_width)"
centred_between_bars() {
  [[ "$(picture_colour 3 80)" == "$black" && "$(picture_colour $((one_x - 4)) 80)" == "$black" &&
    "$(picture_colour $((one_x / 2)) 80)" == "$lightest" ]]
}
wait_until centred_between_bars || fail "at 1x the picture is not centred between black bars:" \
  "$(picture_colour 3 80), $(picture_colour $((one_x / 2)) 80), $(picture_colour $((one_x - 4)) 80)"
menu_keys v z 4
wait_until width_is 640 || fail "View > Size > 4x on a 1024x768 screen gave a width of $(window_width), not 640"

# Dragged larger than the screen, the window comes back within it.
xdotool windowsize "$main_window" 2000 1500
back_within_the_screen() { (($(window_width) != 640 && $(window_width) <= 960)); }
wait_until back_within_the_screen || fail "the window was made $(window_width) wide on a 1024-wide screen"

# Keep aspect ratio: a window three pictures wide and two high shows the
# picture twice its size with black bars; without, the picture fills it.
menu_keys v z 3
wait_until width_is 480 || fail "View > Size > 3x gave a width of $(window_width)"
xdotool windowsize "$main_window" 480 330
window_height() { xwininfo -id "$main_window" | awk '/Height:/ {print $2}'; }
lower_than() { (($(window_height) < $1)); }
wait_until lower_than 432 || fail "the window stayed $(window_height) high"
wait_colour is "$lightest" 20 150 >/dev/null || fail "the stretched picture does not fill the window"
menu_keys v k
wait_colour is "$black" 20 150 >/dev/null || fail "keeping the aspect ratio shows no black bar"
wait_until grep -q '^keep_aspect_ratio=true$' "$settings" || fail "the aspect ratio setting was not kept"

# Escape leaves full screen.
focus_main
xdotool key F11
full_screen() { xprop -id "$main_window" _NET_WM_STATE | grep -q FULLSCREEN; }
wait_until full_screen || fail "F11 did not go full screen"
xdotool key Escape
windowed() { ! full_screen; }
wait_until windowed || fail "Escape did not leave full screen"

# The key dialog: Escape at "Press any key..." cancels the capture, so that
# saving writes the keys unchanged.
saved_keys() { cat config.cfg 2>/dev/null || cat "$XDG_CONFIG_HOME/vantor/config.cfg" 2>/dev/null; }

# Opens the key dialog and presses $1 at the capture of its first button, Up;
# the dialog stays open, its id in $dialog.
press_at_up_capture() {
  focus_main
  xdotool key ctrl+p
  dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
  focus_window "$dialog"
  xdotool key space
  capture="$(wait_window 'Waiting for input...')" || fail "a key button opened no capture dialog"
  focus_window "$capture"
  xdotool key "$1"
  wait_no_window 'Waiting for input...' || fail "the capture dialog did not end on $1"
  focus_window "$dialog"
}

press_at_up_capture Escape
xdotool key alt+s
wait_no_window 'Input Settings' || fail "Save did not close the key dialog"
[[ "$(saved_keys)" == "87 83 65 68 76 75 13 8 80 344 345 84 347 346 " ]] ||
  fail "Escape at the capture was bound: the keys saved are '$(saved_keys)'"

# Up on P, the Pause key: saving asks, and going back saves nothing.
press_at_up_capture p
xdotool key alt+s
question="$(wait_window 'Keys shared')" || fail "saving Up and Pause on one key asked nothing"
focus_window "$question"
xdotool key Return
wait_no_window 'Keys shared' || fail "the question about shared keys did not close"
focus_window "$dialog"
xdotool key alt+c
wait_no_window 'Input Settings' || fail "Cancel did not close the key dialog"
[[ "$(saved_keys)" == "87 83 65 68 76 75 13 8 80 344 345 84 347 346 " ]] ||
  fail "going back from the shared keys saved '$(saved_keys)'"

# Emulation > Hardware-exact emulation is kept in the settings and taken up
# by the next reset, never by the game already running. This game shows the
# top bits of IF, which only the console reads as 1: light by the specified
# rules, dark by the console's.
make_rom profile.gb '\xf0\x0f\xe6\xe0\x07\x07\x07\xe0\x47\x18\xf5'
open_with_dialog "$work/profile.gb"
wait_until title_is "Vantor - profile.gb" || fail "opening profile.gb gave the title '$(title)'"
specified="$(wait_colour is "$lightest")" || fail "the profile game shows $(picture_colour), not the specified rules' light screen"
menu_keys e h
wait_until grep -q '^hardware_exact=true$' "$settings" 2>/dev/null || fail "Hardware-exact emulation was not kept in $settings"
# Time for a wrong change to show; the part of the picture the menu covered
# is painted again meanwhile.
sleep 1
wait_colour is "$specified" >/dev/null || fail "the running game changed its rules before a reset: $(picture_colour)"
menu_keys e r
wait_colour is "$darkest" >/dev/null || fail "after the reset the game does not run by the console's rules: $(picture_colour)"

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
