// The console's own memories: video RAM, work RAM, the sprite table and the
// I/O page.
#pragma once

#include <array>
#include <cstdint>

#include "core/io_registers.h"

namespace vantor {

inline constexpr int kVramSize = 8192;
inline constexpr int kWramSize = 8192;

struct Memories {
  std::array<uint8_t, kVramSize> vram{};
  std::array<uint8_t, kWramSize> wram{};
  std::array<uint8_t, 256> oam{};
  IoPage io{};
};

}  // namespace vantor
