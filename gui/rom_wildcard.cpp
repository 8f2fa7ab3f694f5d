#include "gui/rom_wildcard.h"

#include <wx/intl.h>

namespace vantor {

namespace {

constexpr const char* kRomExtensions[] = {"gb", "gbc", "sgb", "zip"};

// GTK's patterns tell letter cases apart: "*.[gG][bB]" matches every spelling.
wxString AnyCasePattern(const wxString& extension) {
  wxString pattern = "*.";
  for (const wxUniChar letter : extension)
    pattern << '[' << wxString(letter).Lower() << wxString(letter).Upper() << ']';
  return pattern;
}

}  // namespace

wxString RomFileWildcard() {
  wxString names;
  wxString patterns;
  for (const char* extension : kRomExtensions) {
    names << (names.empty() ? "" : ", ") << "*." << extension;
    patterns << (patterns.empty() ? "" : ";") << AnyCasePattern(extension);
  }
  return wxString::Format(_("Game Boy ROMs (%s)"), names) + "|" + patterns + "|" + _("All files") + "|*";
}

}  // namespace vantor
