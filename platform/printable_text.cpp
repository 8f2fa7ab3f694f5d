#include "platform/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace vantor {

namespace {

bool is_plain_ascii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 character that starts text when it is valid and
// no control character (U+0080-U+009F are the C1 controls, which some
// terminals obey), or 0. Overlong forms and surrogates are not valid.
size_t printable_character_length(std::string_view text) {
  const auto at = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = at(0);
  size_t length = 0;
  uint8_t second_min = 0x80;
  uint8_t second_max = 0xBF;
  if (lead == 0xC2) {
    length = 2;
    second_min = 0xA0;  // past the C1 controls
  } else if (lead > 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < second_min || at(1) > second_max) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!is_continuation(at(i))) return 0;
  }
  return length;
}

}  // namespace

std::string printable_text(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text.front());
    size_t length = is_plain_ascii(byte) ? 1 : printable_character_length(text);
    if (length > 0) {
      printable.append(text.substr(0, length));
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      printable += escape;
      length = 1;
    }
    text.remove_prefix(length);
  }
  return printable;
}

std::string excerpt(std::string_view text, size_t max_characters) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // Each byte but a UTF-8 continuation byte starts a character.
    if (is_continuation(static_cast<uint8_t>(text[at]))) continue;
    if (characters == max_characters) return std::string(text.substr(0, at)) + "\u2026";
    ++characters;
  }
  return std::string(text);
}

}  // namespace vantor
