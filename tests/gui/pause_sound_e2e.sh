#!/usr/bin/env bash
# Silence while the game stands still, through SDL's disk audio driver,
# which writes what the device would play to a file at the device's pace: a
# game that holds one tone sounds while it runs, gives zero samples while
# paused with P and while the key dialog is open (the pause around a
# dialog), and sounds again once let go.
#
# Usage: pause_sound_e2e.sh VANTOR
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

vantor="$1"
wait_seconds="${VANTOR_E2E_WAIT:-60}"

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/x_session.sh"
skip_without_tools Xvfb openbox xdotool xprop
begin_window_test
cd "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"

# Channel 1 on both sides at full volume, a square wave that never ends, then
# an endless loop.
head -c 32768 /dev/zero >tone.gb
printf '\x3e\x80\xe0\x26\x3e\x77\xe0\x24\x3e\x11\xe0\x25\x3e\x80\xe0\x11\x3e\xf0\xe0\x12\x3e\x00\xe0\x13\x3e\x87\xe0\x14\x18\xfe' |
  dd of=tone.gb bs=1 seek=256 conv=notrunc status=none

sound="$work/sound.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound" "$vantor" tone.gb >"$work/vantor.log" 2>&1 &
app_pid=$!
main_window="$(wait_window 'Vantor - tone.gb')" || fail "the game's window did not appear"

sound_size() { stat -c %s "$sound" 2>/dev/null || echo 0; }

# The bytes the device took from $1 on to the size at the call: how many of
# them are not zero.
loud_bytes_since() {
  local from="$1" to
  to="$(sound_size)"
  tail -c +"$((from + 1))" "$sound" | head -c "$((to - from))" | tr -d '\0' | wc -c
}

# Half a second of what the device plays next (176400 bytes a second), after
# a moment for the sound already queued to play out.
loud_bytes_next() {
  sleep 0.3
  local from
  from="$(sound_size)"
  sleep 0.5
  loud_bytes_since "$from"
}

grows() { (($(sound_size) > 100000)); }
wait_until grows || fail "the disk audio driver wrote no sound to $sound"
(($(loud_bytes_next) > 0)) || fail "the running game is silent"

focus_main
xdotool key p
(($(loud_bytes_next) == 0)) || fail "the sound goes on while the game is paused"
focus_main
xdotool key p
(($(loud_bytes_next) > 0)) || fail "the sound does not come back after the pause"

focus_main
xdotool key ctrl+p
dialog="$(wait_window 'Input Settings')" || fail "Ctrl+P did not open the key dialog"
(($(loud_bytes_next) == 0)) || fail "the sound goes on while the key dialog is open"
focus_window "$dialog"
xdotool key Escape
wait_no_window 'Input Settings' || fail "Escape did not close the key dialog"
(($(loud_bytes_next) > 0)) || fail "the sound does not come back after the dialog"

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASSED"
