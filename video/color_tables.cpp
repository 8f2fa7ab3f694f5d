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
  // Chaining zlib's crc32 gives the CRC-32 of the selected tiles' bytes laid
  // end to end, and 0 when nothing is selected. Each run of neighbouring
  // tiles goes in one call: with checkeveryframe this runs at the end of
  // every frame that wrote tile data, and zlib is many times faster on long
  // runs than on 16 bytes at a time.
  uLong crc = 0;
  for (int first = 0; first < kTileCount; ++first) {
    if (!crc_tile_selected(tables, first)) continue;
    int end = first + 1;
    while (end < kTileCount && crc_tile_selected(tables, end)) ++end;
    crc = crc32(crc, machine.mem.vram.data() + first * kTileBytes, static_cast<uInt>((end - first) * kTileBytes));
    first = end;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace vantor
