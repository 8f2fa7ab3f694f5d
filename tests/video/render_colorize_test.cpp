// Every tile row is drawn through the colorization tables: the tile's own
// palette and, where one is assigned, a custom tile's pixels.
#include <gtest/gtest.h>

#include "scene.h"
#include "video/color_tables.h"

namespace vantor::test {
namespace {

TEST(RenderColorize, BackgroundAndWindowTilesUseTheirPaletteAndCustomTile) {
  Scene scene;
  scene.fill_tile(5, "11111111");
  scene.fill_map(kMapLow, 5);
  scene.fill_map(kMapHigh, 5);
  for (int row = 0; row < 8; ++row) scene.set_custom_tile_row(300, row, "33330000");
  set_tile_custom(scene.colors(), 5, 300);
  set_tile_palette(scene.colors(), 5, 0x42);
  scene.reg(kWx) = 7 + 80;
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 8), "42:3 42:3 42:3 42:3 42:0 42:0 42:0 42:0");
  EXPECT_EQ(scene.describe(0, 80, 8), "42:3 42:3 42:3 42:3 42:0 42:0 42:0 42:0");
}

TEST(RenderColorize, CustomTileRowFollowsTheLine) {
  Scene scene;
  scene.fill_map(kMapLow, 5);
  scene.set_custom_tile_row(7, 6, "20000000");
  set_tile_custom(scene.colors(), 5, 7);
  scene.render(6);
  scene.render(5);
  EXPECT_EQ(scene.pixel(0, 6), (Pixel{5, 2}));
  EXPECT_EQ(scene.pixel(0, 5), (Pixel{5, 0}));
}

TEST(RenderColorize, SpriteUsesItsTilesPaletteAndCustomTileAnywhereInTheStore) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(0x30, "11111111");
  scene.set_custom_tile_row(300, 2, "02220000");
  set_tile_custom(scene.colors(), 0x30, 300);
  set_tile_palette(scene.colors(), 0x30, 0x77);
  scene.set_sprite(0, 16, 8, 0x30, kSpriteFlipX);
  scene.render(2);
  EXPECT_EQ(scene.describe(2, 0, 8), "01:0 01:0 01:0 01:0 77:2 77:2 77:2 01:0");
}

TEST(RenderColorize, TallSpriteHalvesUseTheCustomTileOfTheTileHoldingTheRow) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.reg(kLcdc) |= kLcdcTallSprites;
  scene.set_custom_tile_row(40, 3, "10000000");
  scene.set_custom_tile_row(20, 3, "02000000");
  set_tile_custom(scene.colors(), 0x30, 40);
  set_tile_custom(scene.colors(), 0x31, 20);
  scene.set_sprite(0, 16, 8, 0x31);
  scene.render(3);
  scene.render(11);
  EXPECT_EQ(scene.pixel(0, 3), (Pixel{0x30, 1}));
  EXPECT_EQ(scene.pixel(1, 11), (Pixel{0x31, 2}));
}

TEST(RenderColorize, OutOfRangeCustomNumberFallsBackToVideoRam) {
  Scene scene;
  scene.fill_tile(5, "01000000");
  scene.fill_map(kMapLow, 5);
  scene.fill_tile(0x30, "00300000");
  scene.set_sprite(0, 16, 8, 0x30);
  set_tile_custom(scene.colors(), 5, kCustomTileCount);
  set_tile_custom(scene.colors(), 0x30, 0x7FFF);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 3), "05:0 05:1 30:3");
}

TEST(RenderColorize, DefaultTablesDrawInTheFourGreens) {
  Scene scene;
  colorize_reset(scene.colors());
  scene.fill_tile(1, "01230000");
  scene.fill_map(kMapLow, 1);
  scene.render(0);
  const uint32_t greens[4] = {0xD3DE34, 0xA5B52B, 0x70831B, 0x284440};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(scene.raw(x, 0) & 0xFFFFFF, greens[x]) << "x " << x;
}

}  // namespace
}  // namespace vantor::test
