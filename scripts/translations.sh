#!/usr/bin/env bash
# The player's languages, made with gettext's tools from the texts the
# window shows (those marked _() in gui/, Tr(), TrPlural() and Translatable()
# in frontend/, the hint and the palettes' labels that system/ words for
# every front end):
#   scripts/translations.sh template   writes po/vantor.pot from the sources
#   scripts/translations.sh update     merges it into each po/<language>.po
#   scripts/translations.sh check      fails, naming them, when a text of the
#                                      sources has no translation in a
#                                      catalogue or a translation's %s/%d
#                                      differ from its source's
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
languages=(en fr)

# The template of every text to translate, to $1.
make_template() {
  local marked="$1.marked" hint="$1.hint"
  xgettext --language=C++ --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file \
    --keyword=_ --keyword=Tr --keyword=TrPlural:1,2 --keyword=Translatable --keyword=L \
    --package-name=vantor --msgid-bugs-address=vantor@localhost -o "$marked" \
    gui/*.cpp frontend/*/*.cpp
  # system/ knows nothing of catalogues: its texts for the window (the hint,
  # the palettes' labels) are taken whole from the headers that hold them.
  xgettext --language=C++ --from-code=UTF-8 --extract-all -o "$hint" system/hardware_hint.h system/palette_presets.h
  # The texts are UTF-8; xgettext leaves the header's charset to be filled in.
  sed -i 's/charset=CHARSET/charset=UTF-8/' "$marked" "$hint"
  msgcat --use-first -o "$1" "$marked" "$hint"
  rm -f "$marked" "$hint"
}

case "${1:-}" in
  template) make_template po/vantor.pot ;;
  update)
    make_template po/vantor.pot
    for language in "${languages[@]}"; do msgmerge --quiet --update --backup=none "po/$language.po" po/vantor.pot; done
    ;;
  check)
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    make_template "$work/vantor.pot"
    status=0
    for language in "${languages[@]}"; do
      msgcmp "po/$language.po" "$work/vantor.pot" || { echo "po/$language.po lacks the texts above"; status=1; }
      msgfmt --check -o /dev/null "po/$language.po" || status=1
      untranslated="$(msgattrib --untranslated --no-obsolete "po/$language.po" | grep -c '^msgid ' || true)"
      # The header is the one entry with an empty msgid.
      ((untranslated <= 1)) || { echo "po/$language.po has untranslated texts"; status=1; }
      fuzzy="$(msgattrib --only-fuzzy --no-obsolete "po/$language.po" | grep -c '^msgid ' || true)"
      ((fuzzy == 0)) || { echo "po/$language.po has fuzzy translations"; status=1; }
    done
    [ $status -eq 0 ] && echo "translations: every text has a translation in ${languages[*]}"
    exit $status
    ;;
  *)
    echo "usage: $0 template|update|check" >&2
    exit 2
    ;;
esac
