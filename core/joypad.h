// The bits of joypad_state: one per button, 0 while the button is held.
#pragma once

#include <cstdint>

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

}  // namespace vantor
