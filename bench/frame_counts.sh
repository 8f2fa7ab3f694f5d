#!/usr/bin/env bash
# Prints the host instructions one emulated frame costs, counted by callgrind
# (the count does not depend on the load of the machine, unlike wall time):
# (instructions for 1000 frames - instructions for 10 frames) / 990, so that
# start-up and ROM loading drop out.
#
# Usage: bench/frame_counts.sh [VANTOR_CLI]
# Without an argument it configures and builds a Release vantor-cli in
# build-release/ beside this folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-}"
if [[ -z "$cli" ]]; then
  cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-release" -j2 --target vantor-cli >/dev/null
  cli="$root/build-release/vantor-cli"
fi
cpu_instrs="$root/../shared/testroms/blargg/cpu_instrs.gb"
demo="$root/examples/vantor-demo.gb"
[[ -f "$cpu_instrs" ]] || { echo "frame_counts: $cpu_instrs is missing" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Instructions callgrind counts for one run of the CLI; --no-battery keeps
# the ROM folders as they were.
count() {
  local frames="$1"; shift
  valgrind --tool=callgrind --callgrind-out-file="$scratch/out" \
    "$cli" --no-battery --frames "$frames" "$@" >/dev/null 2>"$scratch/log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/log"
}

per_frame() {
  local label="$1"; shift
  local short long
  short="$(count 10 "$@")"
  long="$(count 1000 "$@")"
  printf '%-34s %8d\n' "$label" $(( (long - short) / 990 ))
}

echo "host instructions per emulated frame"
per_frame "cpu_instrs.gb --audio" --audio "$scratch/a.wav" "$cpu_instrs"
per_frame "vantor-demo.gb --audio" --audio "$scratch/a.wav" "$demo"
per_frame "cpu_instrs.gb" "$cpu_instrs"
per_frame "cpu_instrs.gb --hardware --audio" --hardware --audio "$scratch/a.wav" "$cpu_instrs"
per_frame "vantor-demo.gb --hardware --audio" --hardware --audio "$scratch/a.wav" "$demo"
