#!/usr/bin/env bash
# Sets up, builds and starts Vantor; an optional argument is a ROM to open.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/vantor" "$@"
