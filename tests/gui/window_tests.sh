#!/usr/bin/env bash
# Runs the window tests (a GoogleTest program that builds the program's own
# windows in its process) under a private X server with a window manager.
# Usage: window_tests.sh TEST_PROGRAM [GoogleTest options]
# Exit status 77 (skipped) when the X tools are missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
wait_seconds=30
source "$here/../support/x_session.sh"
skip_without_tools Xvfb openbox xprop
begin_window_test

# The locales of the tests in the player's languages, made here from Debian's
# locale sources (the locales package), so that a fresh system needs none
# installed and nothing is written outside the scratch folder.
export LOCPATH="$work/locales"
mkdir -p "$LOCPATH"
for locale in en_US fr_FR; do
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>"$work/localedef.log" ||
    echo "note: localedef could not make $locale.UTF-8 (is the locales package installed?)"
done

"$@"
