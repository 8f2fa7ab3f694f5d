// Colorization tables: reset and the video-memory checksum.
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <vector>

#include "core/machine.h"
#include "system/game_boy.h"
#include "video/color_tables.h"

namespace vantor {
namespace {

void select_tile(ColorTables& colors, int tile) { colors.crc_tiles[tile / 8] |= static_cast<uint8_t>(1 << (tile % 8)); }

uint32_t crc_of_zeros(size_t count) {
  const std::vector<uint8_t> zeros(count, 0);
  return static_cast<uint32_t>(crc32(0, zeros.data(), static_cast<uInt>(count)));
}

TEST(VramCrc, KnownValues) {
  const struct {
    const char* name;
    std::vector<int> tiles;
    uint32_t expected;
  } cases[] = {
      {"nothing selected", {}, 0},
      {"tile 0 of zeros", {0}, 0xECBB4B55},
      {"tiles 0 and 1 of zeros", {0, 1}, 0x190A55AD},
  };
  for (const auto& c : cases) {
    auto game_boy = std::make_unique<GameBoy>();
    Machine* m = &game_boy->machine;
    ColorTables& colors = game_boy->colors;
    for (int tile : c.tiles) select_tile(colors, tile);
    EXPECT_EQ(vram_crc(*m, colors), c.expected) << c.name;
  }
}

TEST(VramCrc, IsTheCrcOfTheSelectedTilesInIndexOrder) {
  auto game_boy = std::make_unique<GameBoy>();
  Machine* m = &game_boy->machine;
  ColorTables& colors = game_boy->colors;
  for (size_t i = 0; i < m->mem.vram.size(); ++i) m->mem.vram[i] = static_cast<uint8_t>(i * 7 + 3);
  // Runs of neighbours, a lone tile and the last tile.
  const int selected[] = {2, 3, 4, 200, 382, 383};
  for (int tile : selected) select_tile(colors, tile);
  std::vector<uint8_t> joined;
  for (int tile : selected) {
    joined.insert(joined.end(), m->mem.vram.begin() + tile * kTileBytes, m->mem.vram.begin() + (tile + 1) * kTileBytes);
  }
  EXPECT_EQ(vram_crc(*m, colors), crc32(0, joined.data(), static_cast<uInt>(joined.size())));
}

TEST(VramCrc, OnlySelectedTileDataCounts) {
  auto game_boy = std::make_unique<GameBoy>();
  Machine* m = &game_boy->machine;
  ColorTables& colors = game_boy->colors;
  select_tile(colors, 0);
  const uint32_t before = vram_crc(*m, colors);
  m->mem.vram[0x1800] = 0x55;  // tile map
  m->mem.vram[16] = 0x55;      // tile 1, not selected
  m->mem.oam[0] = 0x55;
  m->mem.io[kLcdc] = 0x55;
  colors.tile_palette[0] = 3;
  colors.custom_tiles[0][0] = 0x55;
  EXPECT_EQ(vram_crc(*m, colors), before);
  m->mem.vram[15] = 0x01;
  EXPECT_NE(vram_crc(*m, colors), before);
}

TEST(VramCrc, LastTileIsBit7OfTheLastByte) {
  auto game_boy = std::make_unique<GameBoy>();
  Machine* m = &game_boy->machine;
  ColorTables& colors = game_boy->colors;
  colors.crc_tiles[47] = 0x80;
  EXPECT_EQ(vram_crc(*m, colors), crc_of_zeros(16));
  m->mem.vram[383 * kTileBytes + 15] = 1;
  EXPECT_NE(vram_crc(*m, colors), crc_of_zeros(16));
}

void select_map_cell(ColorTables& colors, int map, int column, int row) {
  const int cell = map * kMapCells + row * kMapWidth + column;
  colors.crc_map_cells[cell / 8] |= static_cast<uint8_t>(1 << (cell % 8));
}

// The selected map cells follow the selected tiles, in address order, so a
// script without map cells keeps the checksum of its tiles alone.
TEST(VramCrc, MapCellsFollowTheTilesInAddressOrder) {
  auto game_boy = std::make_unique<GameBoy>();
  Machine& m = game_boy->machine;
  ColorTables& colors = game_boy->colors;
  for (size_t i = 0; i < m.mem.vram.size(); ++i) m.mem.vram[i] = static_cast<uint8_t>(i * 13 + 5);
  select_tile(colors, 7);
  const uint32_t tiles_alone = vram_crc(m, colors);
  EXPECT_EQ(tiles_alone, crc32(0, m.mem.vram.data() + 7 * kTileBytes, kTileBytes));
  EXPECT_FALSE(crc_covers_maps(colors));

  // Two cells of a row of map 1, then map 0's last cell: map 0 comes first.
  select_map_cell(colors, 1, 3, 2);
  select_map_cell(colors, 1, 4, 2);
  select_map_cell(colors, 0, 31, 31);
  EXPECT_TRUE(crc_covers_maps(colors));
  std::vector<uint8_t> joined(m.mem.vram.begin() + 7 * kTileBytes, m.mem.vram.begin() + 8 * kTileBytes);
  for (const int offset : {0x1800 + 1023, 0x1C00 + 2 * 32 + 3, 0x1C00 + 2 * 32 + 4})
    joined.push_back(m.mem.vram[offset]);
  EXPECT_EQ(vram_crc(m, colors), crc32(0, joined.data(), static_cast<uInt>(joined.size())));

  const uint32_t with_cells = vram_crc(m, colors);
  m.mem.vram[0x1C00 + 2 * 32 + 5] ^= 0xFF;  // a cell beside them
  EXPECT_EQ(vram_crc(m, colors), with_cells);
  m.mem.vram[0x1C00 + 2 * 32 + 4] ^= 0xFF;
  EXPECT_NE(vram_crc(m, colors), with_cells);
}

TEST(ColorizeReset, RestoresDefaultsAndKeepsTheRest) {
  ColorTables tables;
  tables.tile_palette.fill(9);
  tables.tile_custom.fill(12);
  tables.color_palettes[0] = {1, 2, 3, 4};
  tables.color_palettes[7] = {5, 6, 7, 8};
  tables.custom_tiles[3][4] = 0x99;
  tables.crc_tiles[5] = 0x10;
  tables.crc_map_cells[200] = 0x04;
  set_tile_palette(tables, 20, 3);
  set_tile_custom(tables, 21, 4);
  ASSERT_TRUE(add_tile_data_palette(tables, TileBytes{}, 5));
  set_sprite_palette(tables, 6, 1, 7);
  set_screen_palette(tables, 19, 17, 8);
  colorize_reset(tables);
  for (int tile = 0; tile < kTileCount; ++tile) {
    ASSERT_EQ(tables.tile_palette[tile], 0) << tile;
    ASSERT_EQ(tables.tile_custom[tile], kNoCustomTile) << tile;
    ASSERT_EQ(tables.tile_rule_palette[tile], 0) << tile;
    ASSERT_EQ(tables.tile_rule_custom[tile], kNoCustomTile) << tile;
  }
  // A new scene starts without the rules of every kind the last one had.
  EXPECT_TRUE(tables.data_rules.empty());
  EXPECT_EQ(tables.sprite_palette[1][6], kNoRule);
  EXPECT_EQ(tables.screen_palette[17 * kScreenColumns + 19], kNoRule);
  EXPECT_FALSE(tables.screen_row_ruled[17]);
  EXPECT_EQ(tables.color_palettes[0], default_palette);
  EXPECT_EQ(tables.color_palettes[7], (Palette{5, 6, 7, 8}));
  EXPECT_EQ(tables.custom_tiles[3][4], 0x99);
  EXPECT_EQ(tables.crc_tiles[5], 0x10);
  EXPECT_EQ(tables.crc_map_cells[200], 0x04);
}

}  // namespace
}  // namespace vantor
