#!/usr/bin/env bash
# The README's key table and man vantor name every key the window answers:
# the menus' shortcuts as the sources give them, and the default keys of the
# bindings that are no menu's (turbo and rewind, held).
# Usage: key_docs_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
status=0

mapfile -t shortcuts < <(grep -ohE '\\t(Ctrl\+[A-Z]|F[0-9]+)"' "$source_dir"/gui/*.cpp | sed 's/^\\t//; s/"$//' | sort -u)
keys=("${shortcuts[@]}" P T R F5 F6 F7 F8)
((${#shortcuts[@]} >= 10)) || { echo "FAILED: found only ${#shortcuts[@]} menu shortcuts in gui/"; exit 1; }

# The table's rows of README.md, and the man page's key tags.
table="$(sed -n '/^### Keys/,/^### /p' "$source_dir/README.md" | grep '^|')"
man_keys="$(sed -n '/^\.SH KEYS/,/^\.SH /p' "$source_dir/man/vantor.6" | grep -A1 '^\.TP' | grep '^\.B ')"
for key in "${keys[@]}"; do
  pattern="${key//+/\\+}"
  grep -qE "(^|[| ,])$pattern([ ,|]|$)" <<<"$table" || { echo "README.md's key table leaves out $key"; status=1; }
  grep -qE "(^\.B |[ ,])$pattern([ ,]|$)" <<<"$man_keys" || { echo "man vantor leaves out $key"; status=1; }
done
[ $status -eq 0 ] && echo "key docs: README.md and man vantor name ${keys[*]}"
exit $status
