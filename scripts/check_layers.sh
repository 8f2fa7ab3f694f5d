#!/usr/bin/env bash
# Fails when a folder includes a header of a layer above it. The layers, from
# the bottom: platform, core, video and sound, colorize, persist, system,
# frontend, then gui and tools (see docs/architecture.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

declare -A allowed=(
  [platform]="platform"
  [core]="core platform"
  [video]="video core platform"
  [sound]="sound core platform"
  [colorize]="colorize video core platform"
  [persist]="persist core platform"
  [system]="system colorize persist sound video core platform"
  [frontend]="frontend system colorize persist sound video core platform"
  [gui]="gui frontend system colorize persist sound video core platform"
  [tools]="tools system colorize persist sound video core platform"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line include; do
    target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$include")"
    if ! grep -qw -- "$target" <<<"${allowed[$folder]}"; then
      echo "$file:$line: $folder may not include $target: $include"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$root/$folder" --include='*.h' --include='*.cpp' || true)
done
[ $status -eq 0 ] && echo "layers: no include reaches up"
exit $status
