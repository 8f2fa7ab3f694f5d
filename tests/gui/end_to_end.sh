#!/usr/bin/env bash
# The desktop program under a private X server: --help and --version need no
# display; a key released while another window has the focus does not stay
# held; the game picture reaches the window scaled x2, F12 saves it as a PNG
# beside the ROM, F11 shows it full screen on black and gives the window back,
# the client area never gets smaller than the picture, F5 writes a save state,
# Ctrl+P opens the key dialog and Escape or Cancel closes it, File > Open
# Recent lists the games opened and opens them, a ROM that cannot be loaded
# leaves the empty window, a recent game that is gone leaves the list, and
# closing the window ends the program with status 0.
# A script's message box that holds the game leaves the window working,
# closing the window dismisses it and keeps the battery file, and a killed
# program leaves no box behind.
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

# Without a display, before anything else; the texts on standard output.
help="$(env -u DISPLAY "$vantor" --help 2>/dev/null)"
status=$?
[[ $status -eq 0 && "$help" == "Usage: vantor [ROM]"* ]] || { echo "FAILED: vantor --help gave status $status: $help"; exit 1; }
[[ "$(env -u DISPLAY "$vantor" --version 2>/dev/null)" == "vantor "[0-9]* ]] || { echo "FAILED: vantor --version"; exit 1; }
env -u DISPLAY "$vantor" --no-such-option >/dev/null 2>&1
status=$?
[[ $status -eq 2 ]] || { echo "FAILED: an unknown option gave status $status, not 2"; exit 1; }

for tool in Xvfb openbox xdotool xprop xwininfo xmessage import compare convert identify; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages.txt)"
done
[[ -f "$testroms/blargg/$rom_name" ]] || skip "shared test ROM $testroms/blargg/$rom_name not found"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
begin_window_test

# Save files land beside the copy, never in the shared folder; config.cfg and
# the list of recent games in the scratch folder, never in the user's.
cp "$testroms/blargg/$rom_name" "$work/"
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
recent="$XDG_CONFIG_HOME/vantor/recent"
# No config.cfg in the working directory: the keys go to the user's folder.
keys="$XDG_CONFIG_HOME/vantor/config.cfg"

# A cartridge whose whole screen is light while no button (A, B, Select,
# Start) is held and dark while one is: it reads P1 in a loop and sets BGP.
make_button_rom() {
  head -c 32768 /dev/zero >"$1"
  # 0100: nop / jp 0150h, past the header
  printf '\x00\xc3\x50\x01' | dd of="$1" bs=1 seek=256 conv=notrunc status=none
  # 0150: ld a,10h / ldh (P1),a / ldh a,(P1) / and 0Fh / cp 0Fh / jr z,+6
  # 015C: ld a,FFh / ldh (BGP),a / jr 0150h
  # 0162: ld a,00h / ldh (BGP),a / jr 0150h
  printf '\x3e\x10\xe0\x00\xf0\x00\xe6\x0f\xfe\x0f\x28\x06\x3e\xff\xe0\x47\x18\xee\x3e\x00\xe0\x47\x18\xe8' |
    dd of="$1" bs=1 seek=336 conv=notrunc status=none
  write_logo_and_checksum "$1" '\xe7'
}

# The console's logo at 0104h and the header checksum $2 at 014Dh: a
# cartridge the console would start, which the window adds to its recent games.
write_logo_and_checksum() {
  printf '\xce\xed\x66\x66\xcc\x0d\x00\x0b\x03\x73\x00\x83\x00\x0c\x00\x0d\x00\x08\x11\x1f\x88\x89\x00\x0e\xdc\xcc\x6e\xe6\xdd\xdd\xd9\x99\xbb\xbb\x67\x63\x6e\x0e\xec\xcc\xdd\xdc\x99\x9f\xbb\xb9\x33\x3e' |
    dd of="$1" bs=1 seek=260 conv=notrunc status=none
  printf "$2" | dd of="$1" bs=1 seek=333 conv=notrunc status=none
}

# The window is not focused here: a box that the start brings up (a ROM
# that cannot be loaded) keeps the focus for itself.
start_vantor() {
  "$vantor" "$@" >"$work/vantor.log" 2>&1 &
  app_pid=$!
  main_window="$(wait_window 'Vantor( - .*)?')" || fail "the main window did not appear"
}

# Answers the exit question of a running game with Yes.
quit_running_game() {
  focus_main
  xdotool key ctrl+q
  answer_box Confirmation Return || fail "quitting while a game runs asked no question"
  expect_clean_exit "$app_pid"
  app_pid=""
}

# Client width and height of the main window, as "W H".
window_size() { xwininfo -id "$main_window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }

fullscreen_state() { xprop -id "$main_window" _NET_WM_STATE 2>/dev/null | grep -c _NET_WM_STATE_FULLSCREEN; }

fullscreen_is() { [[ "$(fullscreen_state)" == "$1" ]]; }

# Opens entry $1 of File > Open Recent with the keyboard.
open_recent() { menu_keys f r "$1"; }

# Scenario 0: a button held while the window loses the focus, released in
# another window, is released in the game too.
# The colours to wait for come from vantor-cli: until the game's first frame
# the window may show anything (an unpainted window, the empty window's
# black), which must not pass for the released screen.
make_button_rom "$work/buttons.gb"
"$cli" --frames 10 --screenshot "$work/released.png" buttons.gb >/dev/null 2>&1 &&
  "$cli" --frames 10 --input-text "0 a" --screenshot "$work/pressed.png" buttons.gb >/dev/null 2>&1 ||
  fail "vantor-cli could not draw the button ROM"
released="$(pixel_rgb "$work/released.png" 80 72)"
pressed="$(pixel_rgb "$work/pressed.png" 80 72)"
[[ -n "$released" && "$released" != "$pressed" ]] || fail "holding A does not change the button ROM's screen ($released)"
start_vantor buttons.gb
wait_colour is "$released" >/dev/null || fail "the button ROM never showed its released screen $released"
focus_main
xdotool keydown l
wait_colour is "$pressed" >/dev/null || fail "holding L (A) did not darken the button ROM's screen to $pressed"
xmessage -title other "another window" >/dev/null 2>&1 &
other_pid=$!
other="$(wait_window other)" || fail "the other window did not appear"
focus_window "$other"
xdotool keyup l
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null
other_pid=""
focus_main
wait_colour is "$released" >/dev/null ||
  fail "A stayed held after its key went up in another window (screen $(picture_colour), pressed $pressed)"
echo "focus loss released the button"
quit_running_game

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

# Both games opened, the last one first.
[[ "$(cat "$recent" 2>/dev/null)" == "$work/$rom_name"$'\n'"$work/buttons.gb" ]] ||
  fail "the recent games are '$(cat "$recent" 2>/dev/null)'"

# F12: the picture as it stands, at the game's own size, beside the ROM.
focus_main
xdotool key F12
shot="${rom_name%.gb}-1.png"
wait_until test -s "$shot"
[[ "$(identify -format '%w %h' "$shot" 2>/dev/null)" == "160 144" ]] || fail "F12 wrote no 160x144 $shot"
differing="$(compare -metric AE "$shot" "$work/expected.png" null: 2>&1)"
[[ "$differing" == 0 ]] || fail "$shot differs from vantor-cli's picture in $differing pixels"

# F11: the whole screen, the picture at 10:9 between black bars; F11 again
# gives the window back as it was.
windowed="$(window_size)"
xdotool key F11
wait_until fullscreen_is 1 || fail "F11 did not make the window full screen"
# The window manager may grant the state before the picture fills the screen.
black="0 0 0"
picture_in_the_middle() {
  import -window root "$work/screen.png" && [[ "$(pixel_rgb "$work/screen.png" 512 300)" != "$black" ]]
}
wait_until picture_in_the_middle
for bar in 85x768+0+0 85x768+939+0; do
  [[ "$(convert "$work/screen.png" -crop "$bar" +repage -format '%[max]' info:)" == 0 ]] ||
    fail "the bar $bar beside the full-screen picture is not black"
done
[[ "$(pixel_rgb "$work/screen.png" 512 300)" != "$black" ]] ||
  fail "no picture in the middle of the screen"
focus_main
xdotool key F11
wait_until fullscreen_is 0 || fail "F11 did not leave full screen"
window_is() { [[ "$(window_size)" == "$1" ]]; }
wait_until window_is "$windowed"
[[ "$(window_size)" == "$windowed" ]] || fail "after full screen the window is $(window_size), was $windowed"

xdotool key F5
state="${rom_name%.gb}.st0"
wait_until test -f "$state"
[[ -f "$state" ]] || fail "F5 wrote no $state"
# A cartridge without RAM gives the 16854-byte state.
size="$(stat -c %s "$state")"
[[ "$size" -eq 16854 ]] || fail "$state is $size bytes, expected 16854"

xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
focus_window "$dialog"
xdotool key Escape
wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
focus_main
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog a second time"
focus_window "$dialog"
xdotool key alt+c
wait_no_window 'Input Settings' || fail "Cancel did not close the key dialog"
[[ ! -e "$keys" && ! -e config.cfg ]] || fail "cancelling the key dialog wrote config.cfg"

# Rebinding Up (the first key button has the focus) to F2 and saving.
focus_main
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog a third time"
focus_window "$dialog"
xdotool key space
capture="$(wait_window 'Waiting for input...')" || fail "a key button opened no capture dialog"
focus_window "$capture"
xdotool key F2
wait_no_window 'Waiting for input...' || fail "the capture dialog did not take F2"
focus_window "$dialog"
xdotool key alt+s
wait_no_window 'Input Settings' || fail "Save did not close the key dialog"
[[ "$(cat "$keys" 2>/dev/null)" == "341 83 65 68 76 75 13 8 80 344 345 84 347 346 " ]] ||
  fail "Save wrote '$(cat "$keys" 2>/dev/null)' to $keys"
[[ ! -e config.cfg ]] || fail "Save left a config.cfg in the working directory"

# The smallest window still holds the whole picture; its menu bar may keep it
# a little wider than the picture.
xdotool windowsize "$main_window" 40 40
holds_the_picture_alone() {
  local width height
  read -r width height <<<"$(window_size)"
  ((width >= 160 && width < 320 && height > 144))
}
wait_until holds_the_picture_alone || fail "shrunk to 40x40, the window is $(window_size)"
grep -q "gtk_window_resize" "$work/vantor.log" && fail "GTK refused a window size"

# The older game from the recent list: F5 now saves a state of it.
open_recent 2
focus_main
xdotool key F5
wait_until test -f buttons.st0
[[ -f buttons.st0 ]] || fail "File > Open Recent > 2 did not open buttons.gb"

# The close box: a game runs, so the exit question comes; Yes ends the program.
focus_main
xdotool key alt+F4
answer_box Confirmation Return || fail "closing while a game runs asked no question"
expect_clean_exit "$app_pid"
app_pid=""

# Scenario 2: a ROM that cannot be loaded leaves the empty window, which then
# closes without a question; so does a recent game that is gone.
start_vantor "missing.gb"
error_box="$(wait_window Error)" || fail "a missing ROM showed no error box"
focus_window "$error_box"
xdotool key Return
wait_no_window Error || fail "the error box did not close"
# A recent game that is gone: a box, and it leaves the list.
rm buttons.gb
open_recent 1
error_box="$(wait_window Error)" || fail "a recent game that is gone showed no error box"
focus_window "$error_box"
xdotool key Return
wait_no_window Error || fail "the error box did not close"
[[ "$(cat "$recent" 2>/dev/null)" == "$work/$rom_name" ]] || fail "the recent games are '$(cat "$recent")'"

focus_main
xdotool key ctrl+q
expect_clean_exit "$app_pid"
app_pid=""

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
focus_main
# Every command that needs the game waits a bounded time: F5 (save state),
# F12 (screenshot) and Ctrl+R (reload) say the game is busy instead.
xdotool key F5
xdotool key F12
xdotool key ctrl+r
# The key dialog proves the window still takes keys after them.
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" ||
  fail "the window froze while the script's box was open (F5, F12, Ctrl+R, then Ctrl+P)"
focus_window "$dialog"
xdotool key Escape
wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
[[ ! -e boxed.st0 ]] || fail "F5 saved a state while the script's box held the game"
compgen -G 'boxed-*.png' >/dev/null && fail "F12 took a screenshot while the script's box held the game"
focus_main
xdotool key alt+F4
answer_box Confirmation Return || fail "closing while the box was open asked no question"
expect_clean_exit "$app_pid"
app_pid=""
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
