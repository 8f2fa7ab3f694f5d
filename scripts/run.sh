#!/usr/bin/env bash
# Sets up, builds and starts Vantor; an optional argument is a ROM to open.
# Only the window program is built (with what it needs, its catalogues
# included): the tests and benchmarks are for scripts/test.sh to build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target vantor
exec "${BUILD_DIR:-$root/build}/vantor" "$@"
