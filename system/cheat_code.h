// Cheat codes as players find them in lists: Game Genie codes, which patch
// what the game reads from its ROM, and GameShark codes, which write a byte
// of RAM once a frame. parse_cheat turns the text into what the console
// applies, or says why it cannot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

enum class CheatKind { kGameGenie, kGameShark };

struct CheatCode {
  CheatKind kind = CheatKind::kGameGenie;
  uint16_t address = 0;
  uint8_t value = 0;
  // Game Genie's nine-digit form: the byte the ROM must hold at the address
  // for the patch to apply, so that it hits one bank of a banked ROM.
  std::optional<uint8_t> compare;

  bool operator==(const CheatCode&) const = default;
};

struct CheatParse {
  std::optional<CheatCode> code;
  std::string problem;  // why the text is no code we can use, when it is not

  explicit operator bool() const { return code.has_value(); }
};

// Reads "ABC-DEF-GHI" or "ABC-DEF" (Game Genie: new data AB, address FCDE
// with its top digit complemented, compare byte GI rotated and scrambled,
// H unused) or "01VVAAAA" (GameShark: type 01, value VV, address AAAA low
// byte first), in either letter case, blanks around it ignored.
CheatParse parse_cheat(std::string_view text);

}  // namespace vantor
