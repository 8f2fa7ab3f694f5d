#!/usr/bin/env bash
# Fails when a folder includes a header of a layer above it, when a layer
# below the front ends includes the SDL devices of platform/, or when the
# toolkit's or SDL's own headers appear outside the one place each belongs.
# The layers, from the bottom: platform, core, video and sound, colorize,
# persist, system, frontend, then gui and tools (see docs/architecture.md).
# The build enforces the same through each library's include folders; this
# check names the offending line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

declare -A allowed=(
  [platform]="platform"
  [core]="core"
  [video]="video core"
  [sound]="sound core platform"
  [colorize]="colorize video core platform"
  [persist]="persist core platform"
  [system]="system colorize persist sound video core platform"
  [frontend]="frontend system colorize persist sound video core platform devices"
  [gui]="gui frontend system colorize persist sound video core platform devices"
  [tools]="tools system colorize persist sound video core platform"
)
# The headers of platform/ that reach the SDL devices.
device_headers='platform/(audio_output|game_controllers)\.h'

sources() {
  grep -rnE "$1" "${@:2}" --include='*.h' --include='*.cpp' || true
}

status=0
fail() {
  echo "$1"
  status=1
}

for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line include; do
    target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$include")"
    [[ "$include" =~ $device_headers ]] && target=devices
    [ "$folder" = platform ] && target=platform
    grep -qw -- "$target" <<<"${allowed[$folder]}" || fail "$file:$line: $folder may not include $target: $include"
  done < <(sources '^#include "[a-z_]+/' "$root/$folder")
done

# The toolkit belongs to gui/ alone, SDL to platform/'s devices (and the
# tests that drive them).
while IFS=: read -r file line include; do
  case "$file" in "$root"/gui/* | "$root"/tests/gui/*) continue ;; esac
  fail "$file:$line: only gui/ may include the toolkit: $include"
done < <(sources '^#include <(wx/|cairo|gtk/)' "$root" --exclude-dir=build --exclude-dir='build-*')
while IFS=: read -r file line include; do
  case "$file" in "$root"/platform/audio_output.cpp | "$root"/platform/game_controllers.cpp | "$root"/tests/platform/*) continue ;; esac
  fail "$file:$line: only platform/'s devices may include SDL: $include"
done < <(sources '^#include <SDL' "$root" --exclude-dir=build --exclude-dir='build-*')

[ $status -eq 0 ] && echo "layers: no include reaches up"
exit $status
