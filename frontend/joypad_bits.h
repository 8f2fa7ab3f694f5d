// The bits of joypad_state, one per Game Boy button, active low: a pressed
// button is a 0 bit.
#pragma once

#include <cstdint>

namespace vantor {

inline constexpr uint8_t kJoypadRight = 0x01;
inline constexpr uint8_t kJoypadLeft = 0x02;
inline constexpr uint8_t kJoypadUp = 0x04;
inline constexpr uint8_t kJoypadDown = 0x08;
inline constexpr uint8_t kJoypadA = 0x10;
inline constexpr uint8_t kJoypadB = 0x20;
inline constexpr uint8_t kJoypadSelect = 0x40;
inline constexpr uint8_t kJoypadStart = 0x80;

inline constexpr uint8_t kJoypadReleased = 0xFF;  // no button pressed

}  // namespace vantor
