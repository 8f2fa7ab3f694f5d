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
"$root/scripts/fast_tests.sh" "$build" --output-on-failure
