// Where the LCD finds what it shows: the two tile maps, the tile a map entry
// names, and the layout of OAM with the offsets of window and sprite
// positions.
#pragma once

#include <cstdint>

#include "core/bus/io_registers.h"
#include "core/bus/memories.h"
#include "core/lcd/lcd_state.h"

namespace vantor {

inline constexpr int kMapLow = 0x1800;  // video-RAM offsets of the two 32 x 32 maps
inline constexpr int kMapHigh = 0x1C00;
inline constexpr int kMapWidth = 32;
inline constexpr int kSignedTileBase = 256;  // tile index of map entry 0 with signed addressing
// The screen as a grid of 8 x 8 cells.
inline constexpr int kScreenColumns = kScreenWidth / 8;
inline constexpr int kScreenRows = kScreenHeight / 8;

inline constexpr uint8_t kTallSpriteTileMask = 0xFE;

// The bits of a sprite's attribute byte, the fourth of its OAM entry.
enum SpriteAttribute : uint8_t {
  kSpritePalette1 = 0x10,  // OBP1 rather than OBP0
  kSpriteFlipX = 0x20,
  kSpriteFlipY = 0x40,
  kSpriteBehind = 0x80,  // behind background colours 1-3
};

// The tile index a background or window map entry names under LCDC.
inline int map_tile_index(uint8_t entry, uint8_t lcdc) {
  if (lcdc & kLcdcUnsignedTiles) return entry;
  return kSignedTileBase + static_cast<int8_t>(entry);
}

}  // namespace vantor
