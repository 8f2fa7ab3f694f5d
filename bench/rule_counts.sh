#!/usr/bin/env bash
# Prints the host instructions one emulated frame costs under a script that
# colours every tile by its number and under the same script with 64 rules
# on tile contents that give the same palette, counted by callgrind inside
# run_frame alone (bench_frames' BM_RuledFrames, 600 frames from power-on
# each), and how much more following the tiles' contents costs.
#
# Usage: bench/rule_counts.sh [BENCH_FRAMES]
# Without an argument it configures and builds a Release bench_frames in
# build-release/ beside this folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-}"
if [[ -z "$bench" ]]; then
  cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-release" -j2 --target bench_frames >/dev/null
  bench="$root/build-release/bench/bench_frames"
fi
frames=600
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

per_frame() {
  valgrind --tool=callgrind --toggle-collect='vantor::run_frame(vantor::GameBoy&, bool)' \
    --callgrind-out-file="$scratch/out" "$bench" --benchmark_filter="BM_RuledFrames/$1/" >/dev/null 2>"$scratch/log"
  local collected
  collected="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/log")"
  echo $((collected / frames))
}

echo "host instructions per emulated frame, in run_frame"
printf '%-12s %12s %12s %8s\n' game "tile rules" "data rules" more
for game in cpu_instrs demo streaming; do
  tiles="$(per_frame "${game}_tile_rules")"
  data="$(per_frame "${game}_data_rules")"
  printf '%-12s %12d %12d %7s%%\n' "$game" "$tiles" "$data" \
    "$(awk -v t="$tiles" -v d="$data" 'BEGIN { printf "%.2f", (d - t) * 100 / t }')"
done
