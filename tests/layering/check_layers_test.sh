#!/usr/bin/env bash
# The layer check on a small tree of its own, with the real layers.txt: it
# names each include that reaches further than the list allows, and lets
# the others be.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cp "$source_root/layers.txt" "$tree/"

# Writes a source whose lines are the includes given.
source_with() {
  local file="$tree/$1"
  shift
  mkdir -p "$(dirname "$file")"
  printf '#include "%s"\n' "$@" >"$file"
}

failures=0
expect() {
  if ! grep -qxF -- "$1" "$tree/out"; then
    echo "FAIL: the check did not say: $1"
    failures=$((failures + 1))
  fi
}
expect_none() {
  if grep -qF -- "$1" "$tree/out"; then
    echo "FAIL: the check refused what layers.txt allows: $(grep -F -- "$1" "$tree/out")"
    failures=$((failures + 1))
  fi
}

source_with core/cpu/fine.cpp core/machine.h
source_with video/fine.cpp core/machine.h video/render.h
source_with video/up.cpp core/machine.h system/game_boy.h
source_with core/up.h video/render.h
source_with platform/file.cpp platform/file_io.h platform/audio_output.h
source_with platform/audio_output.cpp platform/file_io.h platform/audio_output.h
source_with frontend/input/key_bindings.cpp platform/file_io.h system/console.h
source_with tools/fine.cpp system/console.h platform/file_lock.h
source_with tools/devices.cpp platform/game_controllers.h
source_with tools/nowhere.cpp support/test_support.h
source_with frontend/picture/fine.cpp system/console.h core/host.h video/video_snapshot.h frontend/picture/picture.h
source_with frontend/picture/machine.cpp system/console.h core/machine.h
source_with gui/inside.cpp frontend/picture/picture.h system/game_boy.h
source_with tools/renderer.cpp video/frame_rgb.h video/render.h
source_with libretro/fine.cpp system/console.h frontend/texts/script_feedback.h libretro/core_texts.h
source_with libretro/inside.cpp system/console.h system/game_boy.h
source_with libretro/window.cpp system/console.h frontend/picture/picture.h
printf '#include <libretro-common/libretro.h>\n' >"$tree/tools/core.cpp"
printf '#include <libretro-common/libretro.h>\n' >"$tree/libretro/core.cpp"

status=0
bash "$source_root/scripts/check_layers.sh" "$tree" >"$tree/out" || status=$?
if [ "$status" -ne 1 ]; then
  echo "FAIL: the check ended with $status, not 1"
  failures=$((failures + 1))
fi
expect "video/up.cpp:2: video may not include system/game_boy.h (layers.txt gives it no way to system)"
expect "core/up.h:1: core may not include video/render.h (layers.txt gives it no way to video)"
expect "platform/file.cpp:2: platform may not include platform/audio_output.h (layers.txt gives it no way to devices)"
expect "frontend/input/key_bindings.cpp:2: key_bindings may not include system/console.h (layers.txt gives it no way to system)"
expect "tools/devices.cpp:1: tools may not include platform/game_controllers.h (layers.txt gives it no way to devices)"
expect "tools/nowhere.cpp:1: tools may not include support/test_support.h (no layer of layers.txt holds it)"
expect "frontend/picture/machine.cpp:2: frontend may not include core/machine.h (of core it reaches only what system hands on: the interface lines of layers.txt)"
expect "gui/inside.cpp:2: gui may not include system/game_boy.h (of system it reaches only what system hands on: the interface lines of layers.txt)"
expect "tools/renderer.cpp:2: tools may not include video/render.h (of video it reaches only what system hands on: the interface lines of layers.txt)"
expect "libretro/inside.cpp:2: libretro may not include system/game_boy.h (of system it reaches only what system hands on: the interface lines of layers.txt)"
expect "libretro/window.cpp:2: libretro may not include frontend/picture/picture.h (layers.txt gives it no way to frontend)"
expect "$tree/tools/core.cpp:1: only libretro/ may include the libretro API: #include <libretro-common/libretro.h>"
for fine in libretro/fine.cpp "libretro/inside.cpp:1:" "libretro/window.cpp:1:" libretro/core.cpp core/cpu/fine.cpp video/fine.cpp platform/audio_output.cpp tools/fine.cpp "video/up.cpp:1:" \
  "platform/file.cpp:1:" "frontend/input/key_bindings.cpp:1:" frontend/picture/fine.cpp \
  "frontend/picture/machine.cpp:1:" "gui/inside.cpp:1:" "tools/renderer.cpp:1:"; do
  expect_none "$fine"
done
if [ "$failures" -ne 0 ]; then
  echo "--- what the check said:"
  cat "$tree/out"
  exit 1
fi
echo "check_layers: every include past layers.txt named, the others let be"
