#include "frontend/texts/catalogue_language.h"

#include <string_view>

namespace vantor {

namespace {

bool IsSourceLocale(std::string_view locale) { return locale.empty() || locale == "C" || locale == "POSIX"; }

// "fr_FR.UTF-8@euro" as "fr_FR" and "fr"; "fr" as itself.
void AddWithoutTerritory(std::string_view name, std::vector<std::string>& languages) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return;
  languages.emplace_back(name);
  const size_t territory = name.find('_');
  if (territory != std::string_view::npos) languages.emplace_back(name.substr(0, territory));
}

}  // namespace

std::vector<std::string> CatalogueLanguages(const char* messages_locale, const char* language) {
  std::vector<std::string> languages;
  const std::string_view locale = messages_locale != nullptr ? messages_locale : "";
  if (IsSourceLocale(locale)) return languages;
  std::string_view preferred = language != nullptr ? language : "";
  if (preferred.empty()) preferred = locale;
  while (!preferred.empty()) {
    const size_t colon = preferred.find(':');
    AddWithoutTerritory(preferred.substr(0, colon), languages);
    preferred.remove_prefix(colon == std::string_view::npos ? preferred.size() : colon + 1);
  }
  return languages;
}

}  // namespace vantor
