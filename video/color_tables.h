// Colorization tables: the palette and replacement tile chosen for each of the
// 384 video-RAM tiles, the palettes and custom tiles themselves, and the set of
// tiles and map cells whose contents identify the current scene.
#pragma once

#include <array>
#include <cstdint>

#include "video/lcd_layout.h"

namespace vantor {

struct Machine;

inline constexpr int kTileCount = 384;
inline constexpr int kPaletteCount = 256;
inline constexpr int kCustomTileCount = 512;
inline constexpr uint16_t kNoCustomTile = 0xFFFF;
inline constexpr int kTileBytes = 16;  // eight rows of two bit planes
// The cells of the two background maps at 0x9800 and 0x9C00, one byte each,
// numbered from 0x9800 on: cell = map * 1024 + row * 32 + column.
inline constexpr int kMapCount = 2;
inline constexpr int kMapCells = kMapWidth * kMapWidth;
inline constexpr int kMapCellCount = kMapCount * kMapCells;

using Palette = std::array<uint32_t, 4>;

inline constexpr Palette default_palette = {0xD3DE34, 0xA5B52B, 0x70831B, 0x284440};

// Tiles get their palette and custom tile through set_tile_palette and
// set_tile_custom, which keep `plain` true only while it holds.
struct ColorTables {
  std::array<uint8_t, kTileCount> tile_palette{};
  std::array<uint16_t, kTileCount> tile_custom{};
  // Every tile on palette 0 and none replaced: the renderer can then draw
  // straight from video RAM through one ink. Set by colorize_reset.
  bool plain = false;
  std::array<Palette, kPaletteCount> color_palettes{};
  std::array<std::array<uint8_t, kTileBytes>, kCustomTileCount> custom_tiles{};
  std::array<uint8_t, kTileCount / 8> crc_tiles{};
  // The map cells whose tile numbers the scene checksum covers after the
  // tiles (addmapcrc), one bit per cell as crc_tiles has them.
  std::array<uint8_t, kMapCellCount / 8> crc_map_cells{};
  // The script asked (autoshowvramcrc) for the scene checksum to be shown.
  bool show_scene_checksum = false;
  // The script asked (checkeveryframe) for new scenes to be looked for at the
  // end of every frame, for games that change scenes with the LCD left on.
  bool check_every_frame = false;

  bool operator==(const ColorTables&) const = default;
};

inline void set_tile_palette(ColorTables& tables, int tile, uint8_t palette) {
  tables.tile_palette[tile] = palette;
  if (palette != 0) tables.plain = false;
}

// A number past the store means no custom tile, as the renderer reads it.
inline void set_tile_custom(ColorTables& tables, int tile, uint16_t custom) {
  tables.tile_custom[tile] = custom;
  if (custom < kCustomTileCount) tables.plain = false;
}

// Whether the scene checksum covers the tile.
inline bool crc_tile_selected(const ColorTables& tables, int tile) {
  return (tables.crc_tiles[tile / 8] >> (tile % 8)) & 1;
}

inline void select_crc_tile(ColorTables& tables, int tile) {
  tables.crc_tiles[tile / 8] |= static_cast<uint8_t>(1u << (tile % 8));
}

// Whether the scene checksum covers the map cell.
inline bool crc_map_cell_selected(const ColorTables& tables, int cell) {
  return (tables.crc_map_cells[cell / 8] >> (cell % 8)) & 1;
}

inline void select_crc_map_cell(ColorTables& tables, int cell) {
  tables.crc_map_cells[cell / 8] |= static_cast<uint8_t>(1u << (cell % 8));
}

// Whether the scene checksum covers any map cell at all: only then do writes
// to the maps call for a new checksum.
bool crc_covers_maps(const ColorTables& tables);

// Every tile back to palette 0 and no custom tile; palette 0 to default_palette.
void colorize_reset(ColorTables& tables);

// CRC-32 of the video-RAM bytes of the tiles selected in crc_tiles, in index
// order, followed by the map cells selected in crc_map_cells, in address
// order. Without map cells it is the checksum of the tiles alone.
uint32_t vram_crc(const Machine& machine, const ColorTables& tables);
// The same over a copy of video RAM (kVramSize bytes).
uint32_t vram_crc(const uint8_t* vram, const ColorTables& tables);

}  // namespace vantor
