#include "gui/translations.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "frontend/texts/catalogue_language.h"
#include "frontend/texts/translation.h"

namespace vantor {

namespace {

constexpr char kCatalogue[] = "vantor";

std::string CatalogueText(const char* source) {
  return std::string(wxGetTranslation(wxString::FromUTF8(source)).utf8_str());
}

std::string CataloguePlural(const char* singular, const char* plural, unsigned long count) {
  return std::string(wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), count).utf8_str());
}

}  // namespace

std::vector<wxString> CatalogueFolders() {
  const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
  return {folder + "/../share/locale", folder + "/locale"};
}

// The locale is taken up for messages alone (the toolkit leaves the C
// library in the C locale): numbers keep printing as they always have.
// The texts' sources are in two languages (the status bar's in French, the
// rest in English): no language is the sources' own, so the catalogue is
// loaded whatever the language, English included.
void UsePlayersLanguage(const std::vector<wxString>& folders) {
  std::setlocale(LC_MESSAGES, "");
  for (const wxString& folder : folders) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
  auto translations = std::make_unique<wxTranslations>();
  const wxArrayString available = translations->GetAvailableTranslations(kCatalogue);
  for (const std::string& language :
       CatalogueLanguages(std::setlocale(LC_MESSAGES, nullptr), std::getenv("LANGUAGE"))) {
    if (available.Index(language) == wxNOT_FOUND) continue;
    translations->SetLanguage(language);
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogue, wxLANGUAGE_UNKNOWN);
    break;
  }
  wxTranslations::Set(translations.release());
  SetTextLookup(&CatalogueText, &CataloguePlural);
}

}  // namespace vantor
