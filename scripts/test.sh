#!/usr/bin/env bash
# Sets up, builds and runs every test: first the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer (set
# VANTOR_SKIP_SANITIZERS=1 to leave that second pass out while iterating).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" test

run_suite() {
  local build="$1"
  shift
  BUILD_DIR="$build" "$root/scripts/build.sh" "$@"
  (cd "$build" && ctest --output-on-failure -j"$(nproc)")
}

run_suite "${BUILD_DIR:-$root/build}"
if [ "${VANTOR_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  # The desktop program is left out here: the toolkit's own libraries are not
  # built for the sanitizers; it has its ThreadSanitizer soak instead.
  run_suite "$root/build-asan" -DVANTOR_SANITIZE=ON -DVANTOR_GUI=OFF
fi
