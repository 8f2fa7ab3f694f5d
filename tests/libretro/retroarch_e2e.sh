#!/usr/bin/env bash
# Debian's RetroArch with the installed core, as a player runs it: the core
# installed by `cmake --install` into a scratch prefix (where RetroArch looks
# on Debian, with its description), RetroArch under a private X server on
# the demo with its script for a fixed number of frames, then its own
# screenshot of the last frame, compared with vantor-cli's picture of that
# frame coloured by the same script.
# Usage: retroarch_e2e.sh BUILD_DIR VANTOR_CLI EXAMPLES_DIR
set -uo pipefail
build="$1"
cli="$2"
examples="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
retroarch_pid=""
cleanup() {
  local pid
  for pid in "$retroarch_pid" "$wm_pid" "$xvfb_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [[ -f "$work/retroarch.log" ]] && tail -n 40 "$work/retroarch.log"
  exit 1
}

for tool in retroarch Xvfb openbox xprop convert; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (./scripts/test.sh installs it)"; exit 77; }
done
# shellcheck source=../support/x_session.sh
source "$here/../support/x_session.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --component libretro >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install --component libretro"; }
core="$(find "$prefix/lib" -path '*/libretro/vantor_libretro.so' | head -1)"
[[ -n "$core" ]] || fail "the install has no lib/<multiarch>/libretro/vantor_libretro.so"
info="$prefix/share/libretro/info/vantor_libretro.info"
[[ -f "$info" ]] || fail "the install has no share/libretro/info/vantor_libretro.info"

games="$work/games"
mkdir -p "$games" "$work/saves" "$work/states" "$work/home"
cp "$examples/vantor-demo.gb" "$examples/VANTORDEMO.pal.ini" "$games/"
# RetroArch's own settings for a run without a menu or sound, its files in
# the scratch folder, and a screenshot of the core's own picture rather than
# of the scaled window.
cat >"$work/retroarch.cfg" <<CONFIG
config_save_on_exit = "false"
video_driver = "gl"
video_vsync = "false"
video_gpu_screenshot = "false"
audio_driver = "null"
menu_driver = "null"
pause_nonactive = "false"
libretro_info_path = "$prefix/share/libretro/info"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
screenshot_directory = "$work"
system_directory = "$work"
CONFIG

frames=120
start_x_session
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" timeout 60 retroarch --verbose --config="$work/retroarch.cfg" \
  -L "$core" --max-frames="$frames" --max-frames-ss --max-frames-ss-path="$work/retroarch.png" \
  "$games/vantor-demo.gb" >"$work/retroarch.log" 2>&1 &
retroarch_pid=$!
wait "$retroarch_pid"
status=$?
retroarch_pid=""
[[ $status -eq 0 ]] || fail "retroarch ended with status $status"
grep -q 'SET_MESSAGE: script loaded' "$work/retroarch.log" || fail "the core did not say that the script was loaded"
[[ -f "$work/retroarch.png" ]] || fail "retroarch took no screenshot"

"$cli" --no-battery --frames "$frames" --screenshot "$work/vantor.png" "$games/vantor-demo.gb" 2>/dev/null ||
  fail "vantor-cli --screenshot"
mkdir "$work/plain"
cp "$examples/vantor-demo.gb" "$work/plain/"
"$cli" --no-battery --frames "$frames" --screenshot "$work/plain.png" "$work/plain/vantor-demo.gb" 2>/dev/null ||
  fail "vantor-cli --screenshot without the script"
pixels() { convert "$1" -depth 8 rgb:- | od -An -v -tx1; }
[[ "$(identify -format '%wx%h' "$work/retroarch.png")" == 160x144 ]] || fail "the screenshot is not 160 x 144"
[[ "$(pixels "$work/retroarch.png")" == "$(pixels "$work/vantor.png")" ]] ||
  fail "RetroArch's picture of frame $frames differs from vantor-cli's"
[[ "$(pixels "$work/retroarch.png")" != "$(pixels "$work/plain.png")" ]] ||
  fail "RetroArch's picture is not coloured by the script"
[[ -z "$(ls "$games" | grep -v -e '^vantor-demo.gb$' -e '^VANTORDEMO.pal.ini$')" ]] ||
  fail "the core wrote beside the ROM: $(ls "$games")"
echo "retroarch end to end: ok ($frames frames, $(basename "$core"))"
