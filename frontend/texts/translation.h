// The words the player reads are looked up in the toolkit's catalogues, in
// the player's language. The texts put together here, without the toolkit,
// reach those catalogues through this lookup, which the window installs at
// start-up; until then (and in vantor-cli and the tests) each text is its
// source. User-interface thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantor {

using TextLookup = std::string (*)(const char* source);
// The form for count of a text with a singular and a plural.
using PluralLookup = std::string (*)(const char* singular, const char* plural, unsigned long count);

void SetTextLookup(TextLookup lookup, PluralLookup plural_lookup);

// Written around a source text, these mark it for the catalogues' template
// (xgettext --keyword=Tr --keyword=TrPlural:1,2).
std::string Tr(const char* source);
std::string TrPlural(const char* singular, const char* plural, unsigned long count);

// Marks a text kept in a table for the catalogues' template
// (--keyword=Translatable); Tr looks it up where it is used.
constexpr const char* Translatable(const char* source) { return source; }

// format with each "%s" in turn replaced by the next of values: a
// translation may move the values about the sentence, never the other way.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values);

}  // namespace vantor
