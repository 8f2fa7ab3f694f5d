#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in the given folder (build-fuzz by
# default) and runs each for VANTOR_FUZZ_SECONDS (60) on its seed corpus in
# fuzz/corpus/. What a run finds beyond the seeds is kept in a scratch folder,
# so the corpus in the repository stays as committed; a crash stops the script
# and leaves its input in the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${VANTOR_FUZZ_SECONDS:-60}"
targets=(fuzz_rom fuzz_rom_hardware fuzz_state_load fuzz_battery fuzz_script fuzz_config fuzz_settings fuzz_recent
  fuzz_input fuzz_zip)
# Each target's own options: the ROM fuzzers' games print, and their inputs
# are cartridge images, so they start at full length (-len_control=0) rather
# than grow from a few hundred bytes; scripts may run long before the
# interpreter stops them.
declare -A options=(
  [fuzz_rom]="-close_fd_mask=1 -max_len=65536 -len_control=0"
  [fuzz_rom_hardware]="-close_fd_mask=1 -max_len=65536 -len_control=0"
  [fuzz_state_load]=""
  [fuzz_battery]="-max_len=131200"
  [fuzz_script]="-close_fd_mask=3 -timeout=20"
  [fuzz_config]=""
  [fuzz_settings]=""
  [fuzz_recent]=""
  [fuzz_input]=""
  [fuzz_zip]="-close_fd_mask=1 -max_len=65536"
)
# The seed folder of each target under fuzz/corpus/; both ROM targets share theirs.
declare -A corpus=([fuzz_rom_hardware]=rom)
# A whole cartridge among the seeds of the ROM targets: the demo, 32 KiB.
declare -A whole_seeds=([fuzz_rom]="$root/examples/vantor-demo.gb" [fuzz_rom_hardware]="$root/examples/vantor-demo.gb")

BUILD_DIR="$build" "$root/scripts/build.sh" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTOR_FUZZ=ON -DVANTOR_GUI=OFF --target "${targets[@]}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/${corpus[$target]:-${target#fuzz_}}"
  mkdir -p "$scratch/$target"
  if [[ -n "${whole_seeds[$target]:-}" ]]; then cp "${whole_seeds[$target]}" "$scratch/$target/"; fi
  echo "fuzz: $target for $seconds s"
  # shellcheck disable=SC2086 # the options are separate words
  (cd "$build" && "$build/fuzz/$target" ${options[$target]} -max_total_time="$seconds" -print_final_stats=1 \
    "$scratch/$target" "$seeds" 2>&1 | tail -n 12)
done
