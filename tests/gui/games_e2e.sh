#!/usr/bin/env bash
# Each game's own choices in the player's window under a private X server:
# a game that sets LYC on a V-blank line, as GB Studio's games do, brings
# the info bar's offer of the hardware-exact rules, whose button starts it
# again by them and keeps the choice for that game alone; View > Palette
# draws a game without a script in a preset, kept for that game and found
# again for the same game zipped, and the custom palette starts from it; a .zip opens its first ROM, with its save
# states beside the archive; an archive without a ROM is refused in a box.
#
# The rules a game runs by show in its picture: the games show the top bits
# of IF, which only the console's rules read as 1 (light by the default
# rules, dark by the console's).
#
# Usage: games_e2e.sh VANTOR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
wait_seconds="${VANTOR_E2E_WAIT:-60}"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
skip_without_tools Xvfb openbox xdotool xprop import convert zip
begin_window_test

cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/vantor/settings.ini"

# make_rom with a title in the header, which names the game's own settings.
make_titled_rom() {
  make_rom "$1" "$3"
  printf '%s' "$2" | dd of="$1" bs=1 seek=$((0x134)) conv=notrunc status=none
}

show_if='\xf0\x0f\xe6\xe0\x07\x07\x07\xe0\x47\x18\xf5'
# LYC = 150 with the LY=LYC interrupt selected in STAT, then IF shown.
make_titled_rom lyc.gb "LYC GAME" "\\x3e\\x96\\xe0\\x45\\x3e\\x40\\xe0\\x41$show_if"
make_titled_rom plain.gb "PLAIN GAME" "$show_if"
cp plain.gb inner.gb
zip -q Pack.zip inner.gb && rm inner.gb
echo "no game in here" >readme.txt
zip -q Empty.zip readme.txt

# The info bar stands between the menu bar and the picture: below the menu
# bar, right of its buttons, the window shows the bar's background rather
# than the picture.
bar_shown() {
  import -window "$main_window" "$work/bar.png" 2>/dev/null &&
    [[ "$(pixel_rgb "$work/bar.png" 300 50)" != "$(pixel_rgb "$work/bar.png" 160 200)" ]]
}
bar_hidden() { ! bar_shown; }


# The section of the settings file for the game titled $1.
game_section() { awk -v head="[game 00 \"$1\"]" '$0 == head {on = 1; next} /^\[/ {on = 0} on' "$settings" 2>/dev/null; }
game_chose() { game_section "$1" | grep -qx "$2"; }

greens_light="211 222 52"
greens_dark="40 68 64"
ocean_light="216 240 248"

"$vantor" >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window Vantor)" || fail "the main window did not appear"
focus_main

# The default rules notice LYC on line 150: the info bar comes above the
# picture.
open_with_dialog "$work/lyc.gb"
wait_until title_is "Vantor - lyc.gb" || fail "opening lyc.gb gave the title '$(title)'"
wait_colour is "$greens_light" >/dev/null || fail "the LYC game does not run by the default rules: $(picture_colour)"
wait_until bar_shown || fail "no info bar came above the picture"

# Use it for this game: the game starts again by the console's rules, the
# bar goes, and the choice is the game's.
focus_main
xdotool key alt+u
wait_colour is "$greens_dark" >/dev/null || fail "Use it for this game did not start the game by the console's rules"
wait_until bar_hidden || fail "the info bar stayed"
wait_until game_chose "LYC GAME" "hardware_exact=true" || fail "the choice was not kept for the game: $(cat "$settings")"
grep -qx "hardware_exact=false" "$settings" || fail "the default for other games changed: $(cat "$settings")"

# Another game keeps the default rules, and gets no offer.
open_with_dialog "$work/plain.gb"
wait_until title_is "Vantor - plain.gb" || fail "opening plain.gb gave the title '$(title)'"
wait_colour is "$greens_light" >/dev/null || fail "another game took the LYC game's rules: $(picture_colour)"

# View > Palette > Ocean, for this game alone.
menu_keys v p c
wait_colour is "$ocean_light" >/dev/null || fail "View > Palette > Ocean did not colour the game: $(picture_colour)"
wait_until game_chose "PLAIN GAME" "palette=ocean" || fail "the palette was not kept for the game: $(cat "$settings")"

# View > Palette > Custom starts from the colours in force; OK keeps them
# for the game as twelve colours of its own.
menu_keys v p u
dialog="$(wait_window 'Custom palette')" || fail "View > Palette > Custom opened no dialog"
focus_window "$dialog"
xdotool key Return
wait_no_window 'Custom palette' || fail "OK did not close the custom palette"
wait_until game_chose "PLAIN GAME" "palette=custom d8f0f8 88c0e0 3c78b0 102848 fff4d8 f8b878 c06030 401808 e8f8e0 98d890 409050 103018" ||
  fail "the custom palette was not kept for the game: $(cat "$settings")"
wait_colour is "$ocean_light" >/dev/null || fail "the custom palette from Ocean's colours changed the picture: $(picture_colour)"

# The LYC game again: the console's rules from the start, so no offer, and
# the default palette, which is its own.
open_with_dialog "$work/lyc.gb"
wait_until title_is "Vantor - lyc.gb" || fail "opening lyc.gb again gave the title '$(title)'"
wait_colour is "$greens_dark" >/dev/null || fail "the LYC game forgot its rules: $(picture_colour)"
sleep 1
bar_hidden || fail "the game that runs by the console's rules was offered them again"

# The same game as plain.gb, zipped: its palette, its states beside the archive.
open_with_dialog "$work/Pack.zip"
wait_until title_is "Vantor - Pack.zip" || fail "opening Pack.zip gave the title '$(title)'"
wait_colour is "$ocean_light" >/dev/null || fail "the zipped game lost its palette: $(picture_colour)"
focus_main
xdotool key F5
wait_until test -e Pack.st0 || fail "F5 on the zipped game wrote no Pack.st0 beside the archive"

# An archive without a ROM: a box says so, and the game goes on.
open_with_dialog "$work/Empty.zip"
box="$(wait_window Error)" || fail "an archive without a ROM brought no error box"
focus_window "$box"
xdotool key Return
wait_no_window Error || fail "the error box did not close"
title_is "Vantor - Pack.zip" || fail "the refused archive replaced the game: '$(title)'"

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
