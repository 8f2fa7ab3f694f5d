// Colorization tables: the palette and replacement tile chosen for each of the
// 384 video-RAM tiles, the palettes and custom tiles themselves, and the set of
// tiles and map cells whose contents identify the current scene.
#pragma once

#include <array>
#include <cstdint>

#include "core/bus/memories.h"
#include "video/lcd_layout.h"
#include "video/tile_data_rules.h"

namespace vantor {

struct Machine;

inline constexpr int kTileCount = 384;
inline constexpr int kPaletteCount = 256;
inline constexpr int kCustomTileCount = 512;
inline constexpr uint16_t kNoCustomTile = 0xFFFF;
// A sprite names its tile with one byte, so only tiles 0-255 are ever sprites.
inline constexpr int kSpriteTileCount = 256;
// OBP0 and OBP1, the two palette registers a sprite can be drawn through.
inline constexpr int kSpritePaletteRegisters = 2;
// The cells of the two background maps at 0x9800 and 0x9C00, one byte each,
// numbered from 0x9800 on: cell = map * 1024 + row * 32 + column.
inline constexpr int kMapCount = 2;
inline constexpr int kMapCells = kMapWidth * kMapWidth;
inline constexpr int kMapCellCount = kMapCount * kMapCells;

using Palette = std::array<uint32_t, 4>;

inline constexpr Palette default_palette = {0xD3DE34, 0xA5B52B, 0x70831B, 0x284440};

template <size_t kSize>
constexpr std::array<int16_t, kSize> no_rules() {
  std::array<int16_t, kSize> rules{};
  rules.fill(kNoRule);
  return rules;
}

// What a tile is drawn with comes from several kinds of rule, which win in
// this order: for a background or window pixel, the screen rule of its
// cell, then the data rule of the tile's contents, then the tile-number
// rule (addtilerule, settile); for a sprite pixel, the sprite rule of its
// tile and palette register, then the data rule, then the tile-number rule.
// tile_palette and tile_custom hold the data rule over the tile-number rule
// for every tile, as the renderer reads them: kept so by set_tile_palette,
// set_tile_custom and follow_tile_data, which also keep `plain` true only
// while it holds.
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

  // The tile-number rules, beneath the data rules.
  std::array<uint8_t, kTileCount> tile_rule_palette{};
  std::array<uint16_t, kTileCount> tile_rule_custom{};
  // The data rules, and the one each tile's contents matched when last
  // looked at (kNoRule for none). tile_data_followed is false when every
  // tile has to be looked at again: the rules changed, or video RAM was
  // replaced as a whole.
  TileDataRules data_rules;
  std::array<int16_t, kTileCount> tile_data_rule = no_rules<kTileCount>();
  bool tile_data_followed = true;
  // The sprite rules: the palette of a tile drawn as a sprite through OBP0
  // (set 0) or OBP1 (set 1), kNoRule where the tile's own palette applies.
  std::array<std::array<int16_t, kSpriteTileCount>, kSpritePaletteRegisters> sprite_palette{
      no_rules<kSpriteTileCount>(), no_rules<kSpriteTileCount>()};
  // The screen rules: the palette of each 8 x 8 cell of the screen for the
  // background and window, row by row, kNoRule where the tile's own applies;
  // and for each row of cells whether any has one.
  std::array<int16_t, kScreenColumns* kScreenRows> screen_palette = no_rules<kScreenColumns * kScreenRows>();
  std::array<bool, kScreenRows> screen_row_ruled{};

  bool operator==(const ColorTables&) const = default;
};

// The tile-number rules: what addtilerule and settile give a tile, drawn
// unless a data rule for its contents gives something else.
void set_tile_palette(ColorTables& tables, int tile, uint8_t palette);
// A number past the store means no custom tile, as the renderer reads it.
void set_tile_custom(ColorTables& tables, int tile, uint16_t custom);

// The data rules: a palette, or a custom tile, for every tile that shows the
// picture. False, with nothing changed, when the store holds
// kMaxTileDataRules other pictures already.
bool add_tile_data_palette(ColorTables& tables, const TileBytes& data, uint8_t palette);
bool add_tile_data_custom(ColorTables& tables, const TileBytes& data, uint16_t custom);

// The sprite rule of a tile (0-255) drawn through one palette register.
void set_sprite_palette(ColorTables& tables, int tile, int palette_register, uint8_t palette);

// The screen rule of one cell (column 0-19, row 0-17).
void set_screen_palette(ColorTables& tables, int column, int row, uint8_t palette);

// The palette a sprite pixel of the tile gets through the palette register.
inline int sprite_tile_palette(const ColorTables& tables, int tile, int palette_register) {
  const int16_t rule = tables.sprite_palette[palette_register][tile];
  return rule != kNoRule ? rule : tables.tile_palette[tile];
}

// The palette a background or window pixel of the tile gets at screen (x, y).
inline int screen_tile_palette(const ColorTables& tables, int tile, int x, int y) {
  const int16_t rule = tables.screen_palette[(y / 8) * kScreenColumns + x / 8];
  return rule != kNoRule ? rule : tables.tile_palette[tile];
}

// Looks again at the contents of the tiles the game wrote since the last
// look (or at every tile, when that is due) and gives each the data rule it
// now matches; clears the memories' flags, also when there is no data rule
// to follow. Whoever draws needs this before every line, and whoever runs
// the script or replaces video RAM as a whole right after: then a test of
// tile_groups_written alone tells a line whether there is anything to do.
void look_again_at_tiles(ColorTables& tables, Memories& memories);
inline void follow_tile_data(ColorTables& tables, Memories& memories) {
  if (!tables.tile_data_followed || memories.tile_groups_written != 0) look_again_at_tiles(tables, memories);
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

// Every tile back to palette 0 and no custom tile, with no rule of any kind;
// palette 0 to default_palette.
void colorize_reset(ColorTables& tables);

// CRC-32 of the video-RAM bytes of the tiles selected in crc_tiles, in index
// order, followed by the map cells selected in crc_map_cells, in address
// order. Without map cells it is the checksum of the tiles alone.
uint32_t vram_crc(const Machine& machine, const ColorTables& tables);
// The same over a copy of video RAM (kVramSize bytes).
uint32_t vram_crc(const uint8_t* vram, const ColorTables& tables);

}  // namespace vantor
