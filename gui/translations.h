// The player's language: the window's texts, and those the front end puts
// together for it, come from the catalogue of the language the locale asks
// for (frontend/texts/catalogue_language.h); under the C locale, or in a
// language without a catalogue, they show as written.
#pragma once

#include <wx/string.h>

#include <vector>

namespace vantor {

// Where the catalogues are looked for: installed beside the program
// (<prefix>/share/locale), or made in the build folder beside it (locale/).
std::vector<wxString> CatalogueFolders();

// Before the first window: takes up the locale the environment names for
// messages and loads the catalogue of its language from the first of
// folders that has one, with the toolkit's own.
void UsePlayersLanguage(const std::vector<wxString>& folders);

}  // namespace vantor
