// The bits of joypad_state: one per button, 0 while the button is held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

enum JoypadButton : uint8_t {
  kJoypadRight = 0x01,
  kJoypadLeft = 0x02,
  kJoypadUp = 0x04,
  kJoypadDown = 0x08,
  kJoypadA = 0x10,
  kJoypadB = 0x20,
  kJoypadSelect = 0x40,
  kJoypadStart = 0x80,
};

inline constexpr uint8_t kJoypadNoneHeld = 0xFF;
// P1's four input lines with no button pulling one low.
inline constexpr uint8_t kJoypadLinesHigh = 0x0F;

// The buttons by the names that pad-input files use, in the order written.
struct JoypadButtonName {
  std::string_view name;
  uint8_t bit;
};

inline constexpr JoypadButtonName kJoypadButtonNames[] = {
    {"up", kJoypadUp}, {"down", kJoypadDown}, {"left", kJoypadLeft},     {"right", kJoypadRight},
    {"a", kJoypadA},   {"b", kJoypadB},       {"select", kJoypadSelect}, {"start", kJoypadStart},
};

// "none" or the names of the buttons held joined by '+' in the order above,
// e.g. "up+a": how pad-input files write a joypad_state.
std::string joypad_text(uint8_t joypad);

// One line of a pad-input file: the whole joypad_state (active low) from a
// frame on, frames counted from 0 at the ROM's load.
struct JoypadChange {
  long frame;
  uint8_t joypad;

  bool operator==(const JoypadChange&) const = default;
};

}  // namespace vantor
