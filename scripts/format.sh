#!/usr/bin/env bash
# Formats every C++ source of the repository with clang-format and the rules
# in .clang-format.
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  lists the files that differ; fails if any does
#   scripts/format.sh --gate   the check of the test chain: --check when the
#                              gate below is on, otherwise a note and success
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# On: the whole tree follows .clang-format. VANTOR_FORMAT_GATE=0 skips the check.
gate="${VANTOR_FORMAT_GATE:-1}"

mode="${1:-apply}"
if [ "$mode" = --gate ]; then
  if [ "$gate" != 1 ]; then
    echo "format: gate off (VANTOR_FORMAT_GATE=0), not checked"
    exit 0
  fi
  mode=--check
fi

if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files '*.h' '*.cpp')
case "$mode" in
  apply)
    clang-format -i "${files[@]}"
    ;;
  --check)
    status=0
    for file in "${files[@]}"; do
      if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "format: $file differs from .clang-format (scripts/format.sh fixes it)"
        status=1
      fi
    done
    [ $status -eq 0 ] && echo "format: every file follows .clang-format"
    exit $status
    ;;
  *)
    echo "usage: $0 [--check | --gate]" >&2
    exit 2
    ;;
esac
