#!/usr/bin/env bash
# The comforts of the player's window under a private X server: a cheat
# typed into Emulation > Cheats changes the game at once and is kept in the
# game's .cht file, File > Record Clip writes an animated GIF beside the ROM
# until chosen again, a state save leaves its thumbnail beside the slot,
# View > LCD ghosting shows a picture that flickers every frame halfway
# between its two shades, and is kept in the settings, and pointing at a
# slot in Emulation > Slot shows its thumbnail.
#
# Usage: comforts_e2e.sh VANTOR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
wait_seconds="${VANTOR_E2E_WAIT:-60}"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

for tool in Xvfb openbox xdotool xprop import convert identify; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages-test.txt)"
done

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
begin_window_test

cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/vantor/settings.ini"

# BGP from 0xC000 over and over: light, unless something writes that byte.
make_rom shade.gb '\xfa\x00\xc0\xe0\x47\x18\xf9'
# BGP inverted at every V-blank: light and dark on alternate frames.
make_rom flicker.gb '\xf0\x44\xfe\x90\x20\xfa\xf0\x47\x2f\xe0\x47\xf0\x44\xfe\x90\x28\xfa\x18\xed'

"$vantor" "$work/shade.gb" >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window 'Vantor - shade.gb')" || fail "the main window did not appear with the game"
focus_main
black="0 0 0"
light="$(wait_colour is "$lightest")" || fail "the game shows $(picture_colour), not its light screen"

# Emulation > Cheats: a GameShark code that writes 0xFF to 0xC000 every
# frame darkens the screen as soon as the dialog says OK.
menu_keys e t
dialog="$(wait_window 'Cheats for shade.gb')" || fail "Emulation > Cheats opened no dialog"
focus_window "$dialog"
# A code that cannot be used is refused, and the dialog stays.
xdotool type --delay 20 "01FF0080"
xdotool key alt+a
sleep 0.5
xdotool search --onlyvisible --name '^Cheats for shade.gb$' >/dev/null || fail "a refused code closed the dialog"
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "01FF00C0"
xdotool key Tab
xdotool type --delay 20 "Dark screen"
xdotool key alt+a
sleep 0.5
xdotool key Return
wait_no_window 'Cheats for shade.gb' || fail "OK did not close the cheat dialog"
wait_colour is "$darkest" >/dev/null || fail "the cheat did not darken the game: $(picture_colour)"
grep -qx 'on 01FF00C0 Dark screen' shade.cht || fail "the cheat was not kept in shade.cht: $(cat shade.cht 2>/dev/null)"
grep -q '0080' shade.cht && fail "the refused code was kept in shade.cht"

# F5 saves the state and its thumbnail beside it.
focus_main
xdotool key F5
wait_until test -s shade.st0.png || fail "F5 wrote no thumbnail shade.st0.png"
[[ "$(identify -format '%wx%h' shade.st0.png)" == 80x72 ]] || fail "the thumbnail is $(identify -format '%wx%h' shade.st0.png)"
[[ "$(stat -c %s shade.st0)" == 16854 ]] || fail "the state file is $(stat -c %s shade.st0) bytes, not its fixed 16854"

# File > Record Clip, a second of play, and again to stop.
menu_keys f p
sleep 1.5
menu_keys f p
wait_until test -s shade-1.gif || fail "File > Record Clip wrote no shade-1.gif"
frames="$(identify shade-1.gif 2>/dev/null | wc -l)"
((frames >= 1)) || fail "shade-1.gif holds no frame"
[[ "$(head -c 6 shade-1.gif)" == GIF89a ]] || fail "shade-1.gif is no GIF"

# View > LCD ghosting, on a game that flickers every frame: the picture
# stands halfway between light and dark.
menu_keys v g
wait_until grep -q '^lcd_ghosting=true$' "$settings" 2>/dev/null || fail "LCD ghosting was not kept in $settings"
open_with_dialog "$work/flicker.gb"
wait_until title_is 'Vantor - flicker.gb' || fail "flicker.gb did not open: '$(title)'"
halfway() {
  local colour
  colour="$(picture_colour)"
  read -r r g b <<<"$colour"
  read -r lr lg lb <<<"$light"
  # Light and dark are the first and last shades of the default colours:
  # halfway is neither of them, and the same at every look.
  [[ -n "$colour" && "$colour" != "$light" && "$colour" != "$black" ]] && ((r < lr))
}
wait_until halfway || fail "with LCD ghosting the flickering picture shows $(picture_colour)"
first="$(picture_colour)"
for _ in 1 2 3 4 5; do
  sleep 0.2
  [[ "$(picture_colour)" == "$first" ]] || fail "with LCD ghosting the picture still flickers: $first, then $(picture_colour)"
done

# Pointing at a slot of Emulation > Slot shows its thumbnail in place of the
# picture until the menu closes: a state saved while light, pointed at once
# the game has turned dark.
make_rom clock.gb '\x21\x00\xc0\xf0\x44\xfe\x90\x20\xfa\x7e\xfe\x78\x30\x01\x34\x7e\xfe\x78\x3e\x00\x38\x02\x3e\xff\xe0\x47\xf0\x44\xfe\x90\x28\xfa\x18\xe1'
menu_keys v g
open_with_dialog "$work/clock.gb"
wait_until title_is 'Vantor - clock.gb' || fail "clock.gb did not open: '$(title)'"
early="$(wait_colour is "$lightest")" || fail "clock.gb shows $(picture_colour), not its light screen"
focus_main
xdotool key F5
wait_until test -s clock.st0.png || fail "F5 wrote no clock.st0.png"
late="$(wait_colour is "$darkest")" || fail "clock.gb never turned dark"
open_menus e o
xdotool key Down Up
wait_colour is "$early" 20 150 >/dev/null || fail "pointing at slot 0 shows $(picture_colour 20 150), not its thumbnail"
close_menus
wait_colour is "$late" 20 150 >/dev/null || fail "the thumbnail stayed after the menu closed: $(picture_colour 20 150)"

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
