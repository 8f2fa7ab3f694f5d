// Which catalogue speaks the player's language, by gettext's own rules: the
// locale the program runs in for messages (LC_ALL, LC_MESSAGES or LANG, as
// the C library set it), unless LANGUAGE lists languages in order of
// preference; nothing under the C locale, whose texts are the sources.
#pragma once

#include <string>
#include <vector>

namespace vantor {

// The catalogues to try, best first: "fr_FR.UTF-8@euro" gives "fr_FR", then
// "fr". messages_locale is what setlocale(LC_MESSAGES, nullptr) reports;
// language is LANGUAGE's value (null when unset).
std::vector<std::string> CatalogueLanguages(const char* messages_locale, const char* language);

}  // namespace vantor
