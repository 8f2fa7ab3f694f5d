#!/usr/bin/env bash
# What a developer runs before a commit: the formatting of the sources, the
# layers, and the fast tests,
# built in build/ (or $BUILD_DIR). The whole gate is scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

"$root/scripts/format.sh" --gate
bash "$root/scripts/check_layers.sh"
BUILD_DIR="$build" "$root/scripts/build.sh"
# Left out: the desktop program under a private X server, the install and
# package test, and the long ROM runs (blargg's test ROMs, the machine
# digests), which take minutes.
(cd "$build" && ctest -j"$(nproc)" --output-on-failure -E 'gui_|install_and_package|BlarggRom|MachineDigest')
