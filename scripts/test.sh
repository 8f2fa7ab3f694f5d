#!/usr/bin/env bash
# The whole quality gate, as CI runs it (.ci/run):
#   1. the normal build (gcc, warnings as errors) and the whole test suite;
#   2. a clang build with warnings as errors;
#   3. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. clang-tidy with the checks in .clang-tidy;
#   5. the tests of the threaded layers (frontend, sound, system, persist)
#      under ThreadSanitizer;
#   6. every fuzz target for VANTOR_FUZZ_SECONDS (60) on its seed corpus;
#   7. the formatting of every source (scripts/format.sh --gate).
# VANTOR_SKIP_SANITIZERS=1 leaves out 2-6 while iterating.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh" test

step() { echo "== $*"; }

build() {
  local build="$1"
  shift
  BUILD_DIR="$build" "$root/scripts/build.sh" -DVANTOR_WERROR=ON "$@"
}

run_suite() {
  local build="$1"
  shift
  build "$build" "$@"
  (cd "$build" && ctest --output-on-failure -j"$jobs")
}

clang_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTOR_GUI=ON)

step "gcc build and the test suite"
run_suite "${BUILD_DIR:-$root/build}"
if [ "${VANTOR_SKIP_SANITIZERS:-0}" != 1 ]; then
  # With the desktop program, so that clang-tidy below sees gui/ and the
  # headers only it includes.
  step "clang build"
  build "$root/build-clang" "${clang_options[@]}"

  step "the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  # The desktop program is left out here: the toolkit's own libraries are not
  # built for the sanitizers; it has its ThreadSanitizer soak instead.
  run_suite "$root/build-asan" -DVANTOR_SANITIZE=ON -DVANTOR_GUI=OFF

  step "clang-tidy"
  "$root/scripts/tidy.sh" "$root/build-clang"

  step "the threaded layers' tests under ThreadSanitizer"
  threaded=(test_frontend test_sound test_system test_persist)
  BUILD_DIR="$root/build-tsan" "$root/scripts/build.sh" -DVANTOR_TSAN=ON -DVANTOR_GUI=OFF --target "${threaded[@]}"
  for program in "${threaded[@]}"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$root/build-tsan/tests/$program" --gtest_brief=1
  done

  step "the fuzz targets, ${VANTOR_FUZZ_SECONDS:-60} s each on their seed corpus"
  "$root/scripts/fuzz.sh" "$root/build-fuzz"
fi

step "formatting"
"$root/scripts/format.sh" --gate
