// Background layer, layer order and the blank line of a switched-off LCD.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene.h"
#include "video/color_tables.h"

namespace vantor::test {
namespace {

// ---------------------------------------------------------------- layers

struct LayerCase {
  const char* name;
  uint8_t lcdc_clear;  // LCDC bits switched off
  uint8_t lcdc_set;    // LCDC bits switched on
  uint8_t bgp;
  const char* behind_sprite;  // row of the behind-background sprite, or nullptr
  const char* front_sprite;   // row of the front sprite, or nullptr
  const char* expected;       // screen x 0-7 of line 0
};

// Background tile 1: "01230123"; window (from screen x 4) tile 2, colour 0;
// behind sprite tile 3, front sprite tile 4, both at screen x 0.
const LayerCase kLayerCases[] = {
    {"BackgroundOnly", 0, 0, kIdentityPalette, nullptr, nullptr, "01:0 01:1 01:2 01:3 01:0 01:1 01:2 01:3"},
    {"BehindSpriteShowsOnlyThroughColourZero", 0, 0, kIdentityPalette, "11111111", nullptr,
     "03:1 01:1 01:2 01:3 03:1 01:1 01:2 01:3"},
    {"ColourNumberNotShadeDecidesWhatIsBehind", 0, 0, 0xE7, "11111111", nullptr,
     "03:1 01:1 01:2 01:3 03:1 01:1 01:2 01:3"},
    {"FrontSpriteCoversWhereNonZero", 0, 0, kIdentityPalette, nullptr, "20202020",
     "04:2 01:1 04:2 01:3 04:2 01:1 04:2 01:3"},
    {"FrontOverBehindOverBackgroundZero", 0, 0, kIdentityPalette, "11111111", "00002222",
     "03:1 01:1 01:2 01:3 04:2 04:2 04:2 04:2"},
    {"WindowHidesBehindSprite", 0, kLcdcWindowOn, kIdentityPalette, "11111111", nullptr,
     "03:1 01:1 01:2 01:3 02:0 02:0 02:0 02:0"},
    {"FrontSpriteOverWindow", 0, kLcdcWindowOn, kIdentityPalette, nullptr, "00000022",
     "01:0 01:1 01:2 01:3 02:0 02:0 04:2 04:2"},
    {"BackgroundOffLeavesBehindSpriteOnBlank", kLcdcBackgroundOn, 0, kIdentityPalette, "11110000", nullptr,
     "03:1 03:1 03:1 03:1 00:0 00:0 00:0 00:0"},
    {"BackgroundOffWindowStillDrawn", kLcdcBackgroundOn, kLcdcWindowOn, kIdentityPalette, "11111111", nullptr,
     "03:1 03:1 03:1 03:1 02:0 02:0 02:0 02:0"},
    {"SpritesOff", kLcdcSpritesOn, 0, kIdentityPalette, "11111111", "22222222",
     "01:0 01:1 01:2 01:3 01:0 01:1 01:2 01:3"},
    {"LcdOffDrawsNothing", kLcdcDisplayOn, kLcdcWindowOn, kIdentityPalette, "11111111", "22222222",
     "00:0 00:0 00:0 00:0 00:0 00:0 00:0 00:0"},
};

class LayerTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerTest, DrawsLayersInOrder) {
  const LayerCase& c = GetParam();
  Scene scene;
  scene.fill_tile(1, "01230123");
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(2, "00000000");
  scene.fill_map(kMapHigh, 2);
  scene.reg(kWx) = 7 + 4;
  scene.reg(kLcdc) = static_cast<uint8_t>((scene.reg(kLcdc) & ~c.lcdc_clear) | c.lcdc_set | kLcdcWindowMapHigh);
  scene.reg(kBgp) = c.bgp;
  if (c.behind_sprite) {
    scene.fill_tile(3, c.behind_sprite);
    scene.set_sprite(1, 16, 8, 3, kSpriteBehind);
  }
  if (c.front_sprite) {
    scene.fill_tile(4, c.front_sprite);
    scene.set_sprite(0, 16, 8, 4);
  }
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Render, LayerTest, ::testing::ValuesIn(kLayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMark, OpaqueWhereNonZeroColourWasDrawn) {
  Scene scene;
  scene.fill_tile(1, "01230000");
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(4, "00000010");
  scene.set_sprite(0, 16, 8, 4);
  scene.render(0);
  const bool expected[8] = {false, true, true, true, false, false, true, false};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(scene.opaque(x, 0), expected[x]) << "x " << x;
}

TEST(RenderMark, PaletteColoursCannotForgeTheMark) {
  Scene scene;
  scene.colors().color_palettes[1] = {0xFF000000 | colour_of(1, 0), 0xAB000000 | colour_of(1, 1), 0, 0};
  scene.fill_tile(1, "01010101");
  scene.fill_map(kMapLow, 1);
  scene.render(0);
  EXPECT_EQ(scene.raw(0, 0), colour_of(1, 0));
  EXPECT_EQ(scene.raw(1, 0), 0xFF000000 | colour_of(1, 1));
}

// ------------------------------------------------------------ LCD off

TEST(RenderBlank, SwitchedOffLcdFillsTheLineWithShadeOfBgpColourZero) {
  Scene scene;
  colorize_reset(scene.colors());
  scene.fill_tile(1, "33333333");
  scene.fill_map(kMapLow, 1);
  scene.set_sprite(0, 16, 20, 1);
  scene.reg(kLcdc) = kLcdcWindowOn | kLcdcSpritesOn | kLcdcBackgroundOn;
  scene.reg(kBgp) = 0x03;  // colour 0 -> shade 3
  std::fill_n(scene.machine().unsaved.frame_buffer.get(), kFrameHeight * kFrameWidth, 0x12345678u);
  scene.render(77);
  for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(scene.raw(x, 77), default_palette[3]) << "x " << x;
  EXPECT_EQ(scene.raw(0, 76), 0x12345678u);
  EXPECT_EQ(scene.machine().lcd.window_line, 0);
}

TEST(RenderBlank, LineOutsideThePictureIsIgnored) {
  Scene scene;
  const int pixels = kFrameHeight * kFrameWidth;
  std::fill_n(scene.machine().unsaved.frame_buffer.get(), pixels, 0x12345678u);
  for (int ly : {144, 153, 255}) scene.render(static_cast<uint8_t>(ly));
  const uint32_t* buffer = scene.machine().unsaved.frame_buffer.get();
  EXPECT_EQ(std::count(buffer, buffer + pixels, 0x12345678u), pixels);
}

// --------------------------------------------------------------- scroll

struct ScrollCase {
  const char* name;
  uint8_t scx, scy, ly;
  int map_row, map_column, tile_row, tile_pixel;  // where the single marked pixel is
  int expected_x;
};

const ScrollCase kScrollCases[] = {
    {"NoScroll", 0, 0, 142, 17, 19, 6, 5, 157},
    {"FineScrollShowsPixelThreeFirst", 3, 0, 0, 0, 0, 0, 3, 0},
    {"FineScrollSecondTileAtColumnFive", 3, 0, 0, 0, 1, 0, 0, 5},
    {"MapColumnZeroWrapsToTheRight", 100, 0, 0, 0, 0, 0, 0, 156},
    {"LastMapColumnWrapsToTheLeft", 255, 0, 0, 0, 31, 0, 7, 0},
    {"ScrollPastTheMapEdge", 250, 0, 0, 0, 0, 0, 0, 6},
    {"ScyWrapsToMapRowZero", 0, 250, 10, 0, 0, 4, 0, 0},
    {"ScySelectsMapRowAndTileRow", 0, 200, 100, 5, 0, 4, 0, 0},
    {"ScrollBothWays", 13, 1, 6, 0, 2, 7, 2, 5},
};

class ScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollTest, MarkedPixelLandsWhereTheScrollPutsIt) {
  const ScrollCase& c = GetParam();
  Scene scene;
  scene.fill_map(kMapLow, 1);  // tile 1 is empty: colour 0 everywhere
  std::string row = "00000000";
  row[c.tile_pixel] = '3';
  scene.mark_tile_row(9, c.tile_row, row);
  scene.set_map(kMapLow, c.map_row, c.map_column, 9);
  scene.reg(kScx) = c.scx;
  scene.reg(kScy) = c.scy;
  scene.render(c.ly);
  EXPECT_EQ(scene.opaque_columns(c.ly), std::vector<int>({c.expected_x}));
  EXPECT_EQ(scene.pixel(c.expected_x, c.ly), (Pixel{9, 3}));
}

INSTANTIATE_TEST_SUITE_P(Render, ScrollTest, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderScroll, BackgroundCoversEveryColumnAtEveryFineScroll) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  for (int scx = 0; scx < 8; ++scx) {
    std::fill_n(scene.machine().unsaved.frame_buffer.get(), kFrameHeight * kFrameWidth, 0x12345678u);
    scene.reg(kScx) = static_cast<uint8_t>(scx);
    scene.render(0);
    EXPECT_EQ(scene.columns_of(0, 1).size(), static_cast<size_t>(kScreenWidth)) << "SCX " << scx;
  }
}

// ------------------------------------------------------ tile addressing

struct AddressingCase {
  const char* name;
  bool unsigned_tiles;
  uint8_t entry;
  int tile;
};

const AddressingCase kAddressingCases[] = {
    {"UnsignedZero", true, 0x00, 0},      {"UnsignedHigh", true, 0x80, 128}, {"UnsignedLast", true, 0xFF, 255},
    {"SignedZero", false, 0x00, 256},     {"SignedLast", false, 0x7F, 383},  {"SignedMinus128", false, 0x80, 128},
    {"SignedMinusOne", false, 0xFF, 255},
};

class AddressingTest : public ::testing::TestWithParam<AddressingCase> {};

TEST_P(AddressingTest, MapEntrySelectsTileIndex) {
  const AddressingCase& c = GetParam();
  Scene scene;
  scene.fill_tile(c.tile, "33333333");
  set_tile_palette(scene.colors(), c.tile, 0xAB);
  scene.fill_map(kMapLow, c.entry);
  scene.fill_map(kMapHigh, c.entry);
  if (!c.unsigned_tiles) scene.reg(kLcdc) &= ~kLcdcUnsignedTiles;
  scene.reg(kWx) = 7 + 80;
  scene.reg(kLcdc) |= kLcdcWindowOn;
  scene.render(0);
  EXPECT_EQ(scene.pixel(0, 0), (Pixel{0xAB, 3})) << "background";
  EXPECT_EQ(scene.pixel(100, 0), (Pixel{0xAB, 3})) << "window";
}

INSTANTIATE_TEST_SUITE_P(Render, AddressingTest, ::testing::ValuesIn(kAddressingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderMaps, LcdcBitsThreeAndSixChooseEachLayersMap) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.fill_map(kMapHigh, 2);
  scene.fill_tile(1, "11111111");
  scene.fill_tile(2, "22222222");
  scene.reg(kWx) = 7 + 80;
  const struct {
    uint8_t map_bits;
    int background_tile, window_tile;
  } cases[] = {{0, 1, 1},
               {kLcdcBackgroundMapHigh, 2, 1},
               {kLcdcWindowMapHigh, 1, 2},
               {kLcdcBackgroundMapHigh | kLcdcWindowMapHigh, 2, 2}};
  for (const auto& c : cases) {
    scene.machine().lcd.window_line = 0;
    scene.reg(kLcdc) = kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcBackgroundOn | kLcdcWindowOn | c.map_bits;
    scene.render(0);
    EXPECT_EQ(scene.pixel(0, 0).palette, c.background_tile) << "LCDC " << int(scene.reg(kLcdc));
    EXPECT_EQ(scene.pixel(100, 0).palette, c.window_tile) << "LCDC " << int(scene.reg(kLcdc));
  }
}

// ------------------------------------------------------------- palettes

struct PaletteCase {
  const char* name;
  IoOffset palette_register;
  uint8_t value;
  int layer_tile;        // 1 background, 4 sprite with OBP0, 5 sprite with OBP1
  const char* expected;  // screen x 0-7 over a row "01230123"
};

const PaletteCase kPaletteCases[] = {
    {"BgpReversed", kBgp, 0x1B, 1, "01:3 01:2 01:1 01:0 01:3 01:2 01:1 01:0"},
    {"BgpAllDark", kBgp, 0xFF, 1, "01:3 01:3 01:3 01:3 01:3 01:3 01:3 01:3"},
    {"Obp0Reversed", kObp0, 0x1B, 4, "00:0 04:2 04:1 04:0 00:0 04:2 04:1 04:0"},
    {"Obp1UsedWithAttributeBit4", kObp1, 0x1B, 5, "00:0 05:2 05:1 05:0 00:0 05:2 05:1 05:0"},
    {"Obp1IgnoredWithoutAttributeBit4", kObp1, 0x1B, 4, "00:0 04:1 04:2 04:3 00:0 04:1 04:2 04:3"},
    {"Obp0IgnoredWithAttributeBit4", kObp0, 0x1B, 5, "00:0 05:1 05:2 05:3 00:0 05:1 05:2 05:3"},
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTest, RegisterMapsColourNumbersToShades) {
  const PaletteCase& c = GetParam();
  Scene scene;
  scene.fill_tile(c.layer_tile, "01230123");
  if (c.layer_tile == 1) {
    scene.fill_map(kMapLow, 1);
  } else {
    scene.reg(kLcdc) &= ~kLcdcBackgroundOn;
    scene.set_sprite(0, 16, 8, static_cast<uint8_t>(c.layer_tile), c.layer_tile == 5 ? kSpritePalette1 : 0);
  }
  scene.reg(c.palette_register) = c.value;
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Render, PaletteTest, ::testing::ValuesIn(kPaletteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor::test
