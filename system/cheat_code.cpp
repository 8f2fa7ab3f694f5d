#include "system/cheat_code.h"

#include <cstdio>

namespace vantor {

namespace {

constexpr std::string_view kForms =
    "a cheat code reads ABC-DEF-GHI or ABC-DEF (Game Genie) or 01VVAAAA (GameShark), in hexadecimal digits";
// The byte GameShark codes of type 01 write to the RAM as the game sees it;
// types 8x and 9x switch RAM banks first, which needs a Game Boy Color or a
// bank the game has not chosen.
constexpr uint8_t kGameSharkWrite = 0x01;
constexpr uint16_t kRomEnd = 0x8000;
constexpr uint16_t kRamStart = 0xA000;
constexpr uint16_t kRamEnd = 0xE000;

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string hex2(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

CheatParse refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

// The digits of text, which has the length of form and dashes where form
// has them; false with the problem when it does not.
bool read_digits(std::string_view text, std::string_view form, int* digits, std::string& problem) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (form[i] == '-') {
      if (text[i] != '-') {
        problem = "expected '-' at position " + std::to_string(i + 1) + ": " + std::string(kForms);
        return false;
      }
      continue;
    }
    const int value = digit_value(text[i]);
    if (value < 0) {
      problem = "'" + std::string(1, text[i]) + "' is not a hexadecimal digit: " + std::string(kForms);
      return false;
    }
    digits[count++] = value;
  }
  return true;
}

uint8_t rotate_right_2(uint8_t value) { return static_cast<uint8_t>(value >> 2 | value << 6); }

CheatParse game_genie(std::string_view text) {
  int d[9] = {};
  std::string problem;
  const std::string_view form = text.size() == 11 ? "ABC-DEF-GHI" : "ABC-DEF";
  if (!read_digits(text, form, d, problem)) return refused(problem);
  CheatCode code;
  code.kind = CheatKind::kGameGenie;
  code.value = static_cast<uint8_t>(d[0] << 4 | d[1]);
  // The address's top digit is entered complemented, after the others.
  code.address = static_cast<uint16_t>((d[5] << 12 | d[2] << 8 | d[3] << 4 | d[4]) ^ 0xF000);
  if (code.address >= kRomEnd) {
    return refused("a Game Genie code patches the ROM (0000-7FFF); this one names " + hex4(code.address));
  }
  if (text.size() == 11) code.compare = rotate_right_2(static_cast<uint8_t>(d[6] << 4 | d[8])) ^ 0xBA;
  return {code, ""};
}

CheatParse game_shark(std::string_view text) {
  int d[8] = {};
  std::string problem;
  if (!read_digits(text, "TTVVLLHH", d, problem)) return refused(problem);
  const auto byte = [&d](int first) { return static_cast<uint8_t>(d[first] << 4 | d[first + 1]); };
  CheatCode code;
  code.kind = CheatKind::kGameShark;
  code.value = byte(2);
  code.address = static_cast<uint16_t>(byte(6) << 8 | byte(4));
  if (byte(0) != kGameSharkWrite) {
    return refused("GameShark code type " + hex2(byte(0)) +
                   " is not supported: only type 01, a write to the RAM the game sees");
  }
  if (code.address < kRamStart || code.address >= kRamEnd) {
    return refused("a GameShark code writes to RAM (A000-DFFF); this one names " + hex4(code.address));
  }
  return {code, ""};
}

}  // namespace

CheatParse parse_cheat(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return refused("no code given: " + std::string(kForms));
  if (text.find('-') != std::string_view::npos) {
    if (text.size() == 11 || text.size() == 7) return game_genie(text);
  } else if (text.size() == 8) {
    return game_shark(text);
  }
  return refused("\"" + std::string(text) + "\" has " + std::to_string(text.size()) +
                 " characters: " + std::string(kForms));
}

}  // namespace vantor
