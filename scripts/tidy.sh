#!/usr/bin/env bash
# clang-tidy over every source of the program's layers, with the checks in
# .clang-tidy (each finding is an error), using the compile commands of the
# given build folder (build by default; configure it first).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no compile_commands.json in $build; build there first" >&2
  exit 1
fi
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  "^$root/(platform|core|video|sound|colorize|persist|system|frontend|gui|tools)/"
