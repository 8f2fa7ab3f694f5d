#include "frontend/texts/translation.h"

namespace vantor {

namespace {

std::string Source(const char* source) { return source; }

std::string SourcePlural(const char* singular, const char* plural, unsigned long count) {
  return count == 1 ? singular : plural;
}

TextLookup g_lookup = &Source;
PluralLookup g_pluralLookup = &SourcePlural;

}  // namespace

void SetTextLookup(TextLookup lookup, PluralLookup plural_lookup) {
  g_lookup = lookup;
  g_pluralLookup = plural_lookup;
}

std::string Tr(const char* source) { return g_lookup(source); }

std::string TrPlural(const char* singular, const char* plural, unsigned long count) {
  return g_pluralLookup(singular, plural, count);
}

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  const std::string_view* value = values.begin();
  while (!format.empty()) {
    const size_t mark = format.find("%s");
    text += format.substr(0, mark);
    if (mark == std::string_view::npos) break;
    if (value != values.end()) text += *value++;
    format.remove_prefix(mark + 2);
  }
  return text;
}

}  // namespace vantor
