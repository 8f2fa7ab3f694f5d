// A cartridge that behaves like a game waiting for its player: it draws a
// scene once, then sleeps on HALT and wakes only for its interrupts.
#pragma once

#include <cstdint>
#include <vector>

namespace vantor::test {

// HRAM byte that the V-blank handler counts up once per frame.
inline constexpr uint16_t kIdleFrameCounter = 0xFF80;

// A 32 KiB image without a mapper. It fills two tiles and the background
// map, places sprite 0, starts the timer at 4096 Hz and switches the LCD on
// with the V-blank and timer interrupts enabled, then loops on HALT. Each
// V-blank scrolls the background right, moves sprite 0 and counts the frame
// at kIdleFrameCounter; each timer overflow (about every 3.7 frames) scrolls
// the background down.
std::vector<uint8_t> make_idle_cart();

}  // namespace vantor::test
