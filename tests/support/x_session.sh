# Sourced by the desktop-program scripts: starts a private X server on a free
# display with a window manager, and exports DISPLAY. Needs $work (a scratch
# folder) and a fail function; sets xvfb_pid and wm_pid for the caller's cleanup.
# begin_window_test does all of it for a script that drives one program.
# The screen is $x_screen (WIDTHxHEIGHTxDEPTH), 1024x768x24 unless set. The
# waits below last at most $wait_seconds each, 60 unless set.
: "${wait_seconds:=60}"
start_x_session() {
  # Xvfb picks a free display itself and tells which one on the descriptor.
  # It does not reset when its last client leaves (-noreset): a reset drops
  # the connections being made meanwhile, and a window manager that is still
  # connecting when the first wait below has looked and gone, or a program
  # started as the one before it ends, would find no display.
  Xvfb -displayfd 3 -noreset -screen 0 "${x_screen:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until test -s "$work/display" || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # Focus and the close box need the window manager: wait until it has
  # announced itself, or has ended.
  wait_until wm_settled
  wm_announced || fail "the window manager did not start: $(tail -3 "$work/openbox.log")"
}

wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wm_settled() { wm_announced || program_ended "$wm_pid"; }

# Ends the script as skipped (status 77) unless every tool named is installed.
skip_without_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/packages-test.txt)"; exit 77; }
  done
}

# The waits of the desktop-program scripts.
wait_until() {
  for _ in $(seq $((wait_seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Waits until a visible window titled exactly $1 (an extended regular
# expression) exists; prints its id.
wait_window() {
  local id
  for _ in $(seq $((wait_seconds * 10))); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
    [[ -n "$id" ]] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the program with pid $1 to end; fails unless it ended with
# status 0.
expect_clean_exit() {
  wait_until program_ended "$1" || fail "vantor did not end after its window was closed"
  local status=0
  wait "$1" || status=$?
  [[ $status -eq 0 ]] || fail "vantor ended with status $status"
}

program_ended() { ! kill -0 "$1" 2>/dev/null; }

wait_no_window() {
  for _ in $(seq $((wait_seconds * 10))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Whether the window manager has given window $1 the focus.
has_focus() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

# Gives window $1 the focus and waits until the window manager says it has
# it: a key sent before then goes to whichever window had it, and a loaded
# machine maps a new window well before it is focused. A request that came
# while the window was still coming up may be passed over, so it is repeated.
focus_window() {
  wait_until take_focus "$1" || fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) never got the focus"
}
take_focus() {
  has_focus "$1" && return 0
  xdotool windowactivate "$1" >/dev/null 2>&1
  has_focus "$1"
}

# Waits for the box or dialog titled $1 and, once it has the focus, sends it
# the keys given: answer_box Confirmation Return says Yes.
answer_box() {
  local box
  box="$(wait_window "$1")" || return 1
  focus_window "$box"
  shift
  xdotool key "$@"
}

# The focus and the picture of the program's window, for scripts that keep
# it in $main_window.
focus_main() { focus_window "$main_window"; }

# The colour of pixel ($2, $3) of the image $1 as "R G B", written the same
# way whether the file holds colour or grey pixels.
pixel_rgb() {
  local channel format=""
  for channel in r g b; do format+="%[fx:int(255*p{$2,$3}.$channel+0.5)] "; done
  convert "$1" -format "${format% }" info: 2>/dev/null
}

# The colour of one pixel of the main window; by default inside the picture.
picture_colour() {
  import -window "$main_window" "$work/colour.png" 2>/dev/null && pixel_rgb "$work/colour.png" "${1:-160}" "${2:-150}"
}

# The lightest and the darkest shade of the default palette, as a game
# without a script shows them: the colours to wait for where a game shows
# one of them, since until the game's frame is painted the window may show
# anything (the empty window's black, what a dialog or menu just closed
# left behind).
lightest="211 222 52"
darkest="40 68 64"

# Waits until the picture's colour is (or, with "not", is no longer) $2;
# at pixel ($3, $4) of the window when given.
wait_colour() {
  local mode="$1" wanted="$2" colour
  for _ in $(seq $((wait_seconds * 4))); do
    colour="$(picture_colour "${@:3}")"
    if [[ "$mode" == is && "$colour" == "$wanted" ]] || [[ "$mode" == not && -n "$colour" && "$colour" != "$wanted" ]]; then
      echo "$colour"
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# Writes a 32 KiB cartridge image with the given code at 0x0100.
make_rom() {
  head -c 32768 /dev/zero >"$1"
  printf "$2" | dd of="$1" bs=1 seek=256 conv=notrunc status=none
}

# The visible windows, one id a line in sorted order: a menu that opens adds
# its own.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
# The ids of the list $2 that the list $1 does not hold.
windows_added() { comm -13 <(echo "$1") <(echo "$2"); }
windows_shown_since() { [[ -n "$(windows_added "$1" "$(visible_windows)")" ]]; }

# The windows of the menus opened by open_menu and not yet closed, how many
# menus they are, and the window that shows the last one's items.
menu_windows=""
menu_levels=0
menu_window=""

# Does what opens a menu (xdotool's command and its arguments: key alt+e,
# click 1) and waits until the menu is shown: a key sent before then goes
# to the window instead (P pauses, 3 does nothing).
open_menu() {
  local before added id
  before="$(visible_windows)"
  xdotool "$@"
  wait_until windows_shown_since "$before" || fail "no menu opened on $*"
  added="$(windows_added "$before" "$(visible_windows)")"
  menu_windows+="$added"$'\n'
  menu_levels=$((menu_levels + 1))
  # Beside the menu GTK maps a window of a single pixel.
  for id in $added; do
    (($(xwininfo -id "$id" | awk '/Width:/ {print $2}') > 1)) && menu_window="$id"
  done
}

# Whether none of the menus opened is still shown.
menus_gone() { [[ -z "$(comm -12 <(grep . <<<"$menu_windows" | sort) <(visible_windows))" ]]; }

# Waits until the menus opened have closed, so that the next menu is seen to
# open and the picture is no longer covered.
wait_menus_gone() {
  wait_until menus_gone || fail "a menu stayed open"
  menu_windows=""
  menu_levels=0
}

# Opens a menu of the menu bar of $main_window and its submenus by their
# mnemonics: open_menus e o shows Emulation > Slot.
open_menus() {
  focus_main
  open_menu key "alt+$1"
  shift
  for key in "$@"; do open_menu key "$key"; done
}

# Closes the menus that open_menus opened, one Escape each.
close_menus() {
  for _ in $(seq "$menu_levels"); do xdotool key Escape; done
  wait_menus_gone
}

# Chooses an item of a menu of the menu bar of $main_window by its
# mnemonics: menu_keys e p is Emulation > Pause, menu_keys e o 3 Emulation >
# Slot > 3. What the item does is for the caller to wait for.
menu_keys() {
  open_menus "${@:1:$#-1}"
  xdotool key "${!#}"
  wait_menus_gone
}

# The title of $main_window, and whether it is $1.
title() { xdotool getwindowname "$main_window" 2>/dev/null; }
title_is() { [[ "$(title)" == "$1" ]]; }

# File > Open ROM in $main_window, typing the path $1 into the file dialog.
open_with_dialog() {
  focus_main
  xdotool key ctrl+o
  local chooser
  chooser="$(wait_window 'Please choose the game to load')" || fail "Ctrl+O opened no file dialog"
  focus_window "$chooser"
  xdotool type --delay 20 "$1"
  sleep 0.5
  xdotool key Return
}

# The start of a script that drives the program's window, run from the
# script's folder $here: the ThreadSanitizer suppressions (a ThreadSanitizer
# build reports races as exit status 66; only those of uninstrumented system
# libraries are suppressed), a scratch folder $work, a cleanup at exit that
# stops $app_pid and $other_pid (set them to the programs started), the
# window manager and the X server, and the X session itself.
begin_window_test() {
  export TSAN_OPTIONS="suppressions=$here/tsan.supp ${TSAN_OPTIONS:-}"
  # The physical path: the program keeps absolute paths of the games it opened.
  work="$(cd "$(mktemp -d)" && pwd -P)"
  xvfb_pid=""
  wm_pid=""
  app_pid=""
  other_pid=""
  trap end_window_test EXIT
  start_x_session
}

end_window_test() {
  [[ -n "$app_pid" ]] && stop_own_program -9 "$app_pid"
  for pid in $other_pid $wm_pid $xvfb_pid; do stop_own_program -TERM "$pid"; done
  wait 2>/dev/null
  rm -rf "$work"
}

# Sends the signal $1 to the program $2 if it is still one this script
# started: the number of a program that has ended soon belongs to another
# (the system hands numbers out again within minutes on a busy machine),
# maybe another test's X server.
stop_own_program() {
  [[ "$(ps -o ppid= -p "$2" 2>/dev/null | tr -d ' ')" == "$$" ]] && kill "$1" "$2" 2>/dev/null
}

# Ends the script with the reason and the end of the program's log, unless
# the script brought a fail of its own (one that shows several logs).
if ! declare -F fail >/dev/null; then
  fail() {
    echo "FAILED: $*"
    [[ -f "$work/vantor.log" ]] && sed 's/^/  vantor: /' "$work/vantor.log" | tail -20
    exit 1
  }
fi
