#include "video/color_tables.h"

#include <zlib.h>

#include "core/machine.h"

namespace vantor {

void colorize_reset(ColorTables& tables) {
  tables.tile_palette.fill(0);
  tables.tile_custom.fill(kNoCustomTile);
  tables.color_palettes[0] = default_palette;
  tables.plain = true;
}

uint32_t vram_crc(const Machine& machine, const ColorTables& tables) {
  // Chaining zlib's crc32 tile by tile gives the CRC-32 of the selected tiles'
  // bytes laid end to end, and 0 when nothing is selected.
  uLong crc = 0;
  for (int tile = 0; tile < kTileCount; ++tile) {
    if (!crc_tile_selected(tables, tile)) continue;
    crc = crc32(crc, machine.vram.data() + tile * kTileBytes, kTileBytes);
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace vantor
