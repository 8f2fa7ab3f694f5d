#!/usr/bin/env bash
# Records, or compares with a recording, everything the default emulation
# profile puts out for the shared test ROMs and the demo: the last frame's
# picture, the sound of the run, a save state after it and what the game
# sent on the link port. Diagnostics are left out: they may gain messages. A change to the
# emulator that must leave the default profile's results as they were is
# checked by recording before it and comparing after it. The recording keeps
# the demo's colour script it was made with (script/), and a comparison runs
# with that script, so that editing the demo's script is not taken for a
# change of the emulator.
#
# Usage: bench/default_outputs.sh record|compare FOLDER [VANTOR_CLI] [FRAMES]
# The ROMs are copied into a scratch folder first, so that their battery
# files and states never land beside the shared originals.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:?record or compare}"
folder="${2:?folder of the recording}"
cli="${3:-$root/build/vantor-cli}"
frames="${4:-3000}"
shared="$root/../shared/testroms/blargg"
[[ -d "$shared" ]] || { echo "default_outputs: $shared is missing" >&2; exit 1; }
[[ "$mode" == record || "$mode" == compare ]] || { echo "default_outputs: record or compare, not $mode" >&2; exit 2; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
demo_script="$root/examples/VANTORDEMO.pal.ini"
[[ "$mode" == compare && -f "$folder/script/VANTORDEMO.pal.ini" ]] && demo_script="$folder/script/VANTORDEMO.pal.ini"
cp "$shared"/*.gb "$shared"/dmg_sound/*.gb "$root/examples/vantor-demo.gb" "$demo_script" "$scratch/"
# A few presses, so that games waiting for a button go on.
input="120 start; 130 none; 400 a; 410 none; 900 down+b; 920 none"

outputs="$scratch/out"
mkdir -p "$outputs"
for rom in "$scratch"/*.gb; do
  name="$(basename "$rom" .gb)"
  "$cli" --frames "$frames" --input-text "$input" --screenshot "$outputs/$name.png" --audio "$outputs/$name.wav" \
    --save-state 9 --serial "$rom" >"$outputs/$name.out" 2>/dev/null || true
  [[ -f "$scratch/$name.st9" ]] && mv "$scratch/$name.st9" "$outputs/$name.st9"
done

if [[ "$mode" == record ]]; then
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$outputs"/* "$folder/"
  mkdir -p "$folder/script"
  cp "$demo_script" "$folder/script/"
  echo "recorded $(find "$folder" -maxdepth 1 -type f | wc -l) files in $folder"
  exit 0
fi
status=0
for file in "$folder"/*; do
  [[ -f "$file" ]] || continue
  if ! cmp -s "$file" "$outputs/$(basename "$file")"; then
    echo "differs: $(basename "$file")"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "all $(find "$folder" -maxdepth 1 -type f | wc -l) files identical"
exit $status
