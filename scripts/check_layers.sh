#!/usr/bin/env bash
# Fails when a source of a layer includes a header that layers.txt does not
# let its library reach (a layer above it, one it does not link, or one
# that a library it links keeps private), and when the toolkit's or SDL's
# own headers, or the libretro API's, appear outside the one place each
# belongs. The build refuses
# the same through each library's include folders; this check names the
# offending line.
#
# Usage: check_layers.sh [ROOT]   (ROOT: a source tree, this one by default)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

layers=()
declare -A folder_of=() links_of=() private_links_of=() units_of=() interface_of=()
while read -r kind layer words; do
  case "$kind" in
    layer)
      read -r folder links <<<"$words"
      layers+=("$layer")
      folder_of[$layer]="$folder"
      links_of[$layer]="${links%%private*}"
      [[ " $links " == *" private "* ]] && private_links_of[$layer]="${links#*private}"
      ;;
    units) units_of[$layer]="$words" ;;
    interface) interface_of[$layer]+=" $words" ;;
  esac
done < <(grep -E '^[a-z]' "$root/layers.txt")

# The library that the file or header at "folder/unit.ext" belongs to: the
# layer that lists the unit, or else the one that takes the rest of the folder.
declare -A library_cache=()
library_of() {
  local path="$1" folder="${1%%/*}" unit layer
  unit="${path#*/}"
  unit="${unit%.*}"
  if [ -z "${library_cache[$path]:-}" ]; then
    library_cache[$path]=none
    for layer in "${layers[@]}"; do
      [ "${folder_of[$layer]}" = "$folder" ] || continue
      if [ -n "${units_of[$layer]:-}" ]; then
        [[ " ${units_of[$layer]} " == *" $unit "* ]] && library_cache[$path]="$layer" && break
      else
        library_cache[$path]="$layer"
      fi
    done
  fi
  library="${library_cache[$path]}"
}

# What whoever links the layer reaches: the layer (or only the headers it
# hands on), and what its links hand on but its private ones. A layer that
# hands on headers also names what it hides ("hidden:core:system"), for the
# message of an include that reaches past it.
handed_on() {
  local layer="$1" link hidden
  if [ -n "${interface_of[$layer]:-}" ]; then
    echo "${interface_of[$layer]}"
    for hidden in $(reached_by "$layer"); do
      [[ "$hidden" == *[/:]* ]] || echo "hidden:$hidden:$layer"
    done
  else
    echo "$layer"
  fi
  for link in ${links_of[$layer]}; do handed_on "$link"; done
}

# What the layer's own sources reach: the layer itself and what all its
# links hand on.
reached_by() {
  local layer="$1" link
  echo "$layer"
  for link in ${links_of[$layer]} ${private_links_of[$layer]:-}; do handed_on "$link"; done
}

sources() {
  grep -rnE "$1" "${@:2}" --include='*.h' --include='*.cpp' || true
}

status=0
fail() {
  echo "$1"
  status=1
}

declare -A reach=()
for layer in "${layers[@]}"; do reach[$layer]=" $(reached_by "$layer" | tr '\n' ' ') "; done

for folder in $(printf '%s\n' "${folder_of[@]}" | sort -u); do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line include; do
    library_of "${file#"$root"/}"
    owner="$library"
    header="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$include")"
    library_of "$header"
    [[ "${reach[$owner]}" == *" $library "* || "${reach[$owner]}" == *" $header "* ]] && continue
    via="$(grep -oE " hidden:$library:[a-z_]+" <<<"${reach[$owner]}" | head -n 1 || true)"
    if [ "$library" = none ]; then
      fail "${file#"$root"/}:$line: $owner may not include $header (no layer of layers.txt holds it)"
    elif [ -n "$via" ]; then
      fail "${file#"$root"/}:$line: $owner may not include $header (of $library it reaches only what ${via##*:} hands on: the interface lines of layers.txt)"
    else
      fail "${file#"$root"/}:$line: $owner may not include $header (layers.txt gives it no way to $library)"
    fi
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

# The libretro API belongs to the core (and to the tests and fuzz targets
# that drive it).
while IFS=: read -r file line include; do
  case "$file" in "$root"/libretro/* | "$root"/tests/libretro/* | "$root"/fuzz/*) continue ;; esac
  fail "$file:$line: only libretro/ may include the libretro API: $include"
done < <(sources '^#include <libretro' "$root" --exclude-dir=build --exclude-dir='build-*')

[ $status -eq 0 ] && echo "layers: no include reaches further than layers.txt allows"
exit $status
