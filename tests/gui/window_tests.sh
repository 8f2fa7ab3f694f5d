#!/usr/bin/env bash
# Runs the window tests (a GoogleTest program that builds the program's own
# windows in its process) under a private X server with a window manager.
# Usage: window_tests.sh TEST_PROGRAM [GoogleTest options]
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/packages-test.txt)"; exit 77; }
done

here="$(cd "$(dirname "$0")" && pwd)"
wait_seconds=30
source "$here/../support/x_session.sh"
begin_window_test

"$@"
