#!/usr/bin/env bash
# Runs the fast tests of a build folder (the first argument, build/ by
# default); further arguments go to ctest. Left out: the desktop program under
# a private X server, the install and package test, and the long ROM runs
# (blargg's test ROMs, the machine digests), which take minutes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
cd "$build"
exec ctest -j"$(nproc)" -E 'gui_|install_and_package|BlarggRom|MachineDigest' "$@"
