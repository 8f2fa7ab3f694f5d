#include "video/color_tables.h"

#include <zlib.h>

#include <algorithm>

#include "core/machine.h"

namespace vantor {

void colorize_reset(ColorTables& tables) {
  tables.tile_palette.fill(0);
  tables.tile_custom.fill(kNoCustomTile);
  tables.color_palettes[0] = default_palette;
  tables.plain = true;
}

namespace {

// Chains the CRC over each run of neighbouring selected items, `size` bytes
// each from `base`: zlib is many times faster on long runs than on a few
// bytes at a time, and with checkeveryframe this runs at the end of every
// frame that wrote to the selection's memory.
template <typename Selected>
uLong crc_of_runs(uLong crc, const uint8_t* base, int count, int size, Selected selected) {
  for (int first = 0; first < count; ++first) {
    if (!selected(first)) continue;
    int end = first + 1;
    while (end < count && selected(end)) ++end;
    crc = crc32(crc, base + first * size, static_cast<uInt>((end - first) * size));
    first = end;
  }
  return crc;
}

}  // namespace

bool crc_covers_maps(const ColorTables& tables) {
  return std::any_of(tables.crc_map_cells.begin(), tables.crc_map_cells.end(), [](uint8_t bits) { return bits != 0; });
}

uint32_t vram_crc(const Machine& machine, const ColorTables& tables) {
  return vram_crc(machine.mem.vram.data(), tables);
}

uint32_t vram_crc(const uint8_t* vram, const ColorTables& tables) {
  // Chaining zlib's crc32 gives the CRC-32 of the selected bytes laid end to
  // end, and 0 when nothing is selected.
  uLong crc = crc_of_runs(0, vram, kTileCount, kTileBytes, [&](int tile) { return crc_tile_selected(tables, tile); });
  crc =
      crc_of_runs(crc, vram + kMapLow, kMapCellCount, 1, [&](int cell) { return crc_map_cell_selected(tables, cell); });
  return static_cast<uint32_t>(crc);
}

}  // namespace vantor
