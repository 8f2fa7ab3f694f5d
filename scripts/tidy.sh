#!/usr/bin/env bash
# clang-tidy over every source of the program's layers and, through the
# header filter of .clang-tidy, every header they include, with the checks
# there (each finding is an error), using the compile commands of the given
# build folder (build by default). That folder must build the desktop
# program: without gui/ the headers only it includes would go unchecked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no compile_commands.json in $build; build there first" >&2
  exit 1
fi
if ! grep -q "\"file\": \"$root/gui/" "$build/compile_commands.json"; then
  echo "tidy: $build does not build gui/; configure it with -DVANTOR_GUI=ON" >&2
  exit 1
fi
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  "^$root/(platform|core|video|sound|colorize|persist|system|frontend|gui|tools|libretro)/"
