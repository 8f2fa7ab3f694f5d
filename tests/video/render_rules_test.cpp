// The rules beyond a tile's number: by screen cell for the background and
// window, by sprite tile and palette register for sprites, and by what a
// tile shows wherever it is drawn.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/bus/bus.h"
#include "scene.h"
#include "video/color_tables.h"

namespace vantor::test {
namespace {

constexpr uint8_t kRulePalette = 0x40;

std::vector<int> columns(int first, int last) {
  std::vector<int> result(static_cast<size_t>(last - first + 1));
  std::iota(result.begin(), result.end(), first);
  return result;
}

struct ScreenRuleCase {
  const char* name;
  uint8_t scx;
  uint8_t wx;  // 0: no window
  uint8_t ly;
  EmulationProfile profile;
  std::vector<int> ruled;  // screen columns drawn with the rule's palette
};

// Cells 2-3 of the first row of cells (screen columns 16-31, lines 0-7) are ruled.
const ScreenRuleCase kScreenRuleCases[] = {
    {"CellsByTheScreenNotTheMap", 0, 0, 0, EmulationProfile::kSpecified, columns(16, 31)},
    {"FineScrollSplitsTilesAtTheCellEdge", 3, 0, 7, EmulationProfile::kSpecified, columns(16, 31)},
    {"TheWindowToo", 3, 7 + 20, 0, EmulationProfile::kSpecified, columns(16, 31)},
    {"OtherRowsOfCellsKeepTheirTiles", 3, 0, 8, EmulationProfile::kSpecified, {}},
    {"TheConsolesLinesToo", 5, 7 + 24, 2, EmulationProfile::kHardware, columns(16, 31)},
};

class ScreenRuleTest : public ::testing::TestWithParam<ScreenRuleCase> {};

TEST_P(ScreenRuleTest, ColoursTheBackgroundAndWindowPixelsOfItsCells) {
  const ScreenRuleCase& c = GetParam();
  Scene scene;
  scene.machine().profile = c.profile;
  scene.fill_tile(1, "11112222");
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(2, "22221111");
  scene.fill_map(kMapHigh, 2);
  if (c.wx != 0) {
    scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
    scene.reg(kWx) = c.wx;
  }
  scene.reg(kScx) = c.scx;
  for (int column = 2; column <= 3; ++column) set_screen_palette(scene.colors(), column, 0, kRulePalette);
  // From the top, as the console's window starts only on the line where LY meets WY.
  scene.render_lines(0, c.ly);
  EXPECT_EQ(scene.columns_of(c.ly, kRulePalette), c.ruled);
  const int window_left = c.wx != 0 ? c.wx - 7 : kScreenWidth;
  for (int x = 0; x < kScreenWidth; ++x) {
    if (scene.pixel(x, c.ly).palette == kRulePalette) continue;
    EXPECT_EQ(scene.pixel(x, c.ly).palette, x < window_left ? 1 : 2) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(RenderRules, ScreenRuleTest, ::testing::ValuesIn(kScreenRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderRules, ScreenRulesLeaveSpritesAndWhatBackgroundColourZeroShowsAlone) {
  Scene scene;
  scene.fill_map(kMapLow, 1);  // tile 1 is all colour 0
  scene.fill_tile(0x30, "33333333");
  scene.set_sprite(0, 16, 16, 0x30, kSpriteBehind);
  scene.set_sprite(1, 16, 32, 0x30);
  for (int column = 0; column < kScreenColumns; ++column) set_screen_palette(scene.colors(), column, 0, kRulePalette);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 7, 3), "40:0 30:3 30:3") << "the behind sprite shows through colour 0";
  EXPECT_EQ(scene.describe(0, 23, 3), "40:0 30:3 30:3");
}

struct SpriteRuleCase {
  const char* name;
  uint8_t attributes;
  int rule_register;  // -1: both
  bool ruled;
};

const SpriteRuleCase kSpriteRuleCases[] = {
    {"BothRegisters", 0, -1, true},
    {"BothRegistersThroughObp1", kSpritePalette1, -1, true},
    {"Obp1OnlyThroughObp1", kSpritePalette1, 1, true},
    {"Obp1OnlyNotThroughObp0", 0, 1, false},
    {"Obp0OnlyNotThroughObp1", kSpritePalette1 | kSpriteFlipX, 0, false},
};

class SpriteRuleTest : public ::testing::TestWithParam<SpriteRuleCase> {};

TEST_P(SpriteRuleTest, ColoursTheTileAsASpriteOnly) {
  const SpriteRuleCase& c = GetParam();
  Scene scene;
  scene.fill_tile(0x30, "33333333");
  scene.fill_map(kMapLow, 0x30);
  scene.set_sprite(0, 16, 40, 0x30, c.attributes);
  for (int palette_register = 0; palette_register < 2; ++palette_register) {
    if (c.rule_register < 0 || c.rule_register == palette_register) {
      set_sprite_palette(scene.colors(), 0x30, palette_register, kRulePalette);
    }
  }
  scene.render(0);
  EXPECT_EQ(scene.pixel(32, 0), (Pixel{c.ruled ? kRulePalette : 0x30, 3}));
  EXPECT_EQ(scene.pixel(31, 0), (Pixel{0x30, 3})) << "the background keeps the tile's palette";
}

INSTANTIATE_TEST_SUITE_P(RenderRules, SpriteRuleTest, ::testing::ValuesIn(kSpriteRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderRules, SpriteRulesOfATallSpriteHoldForTheTileThatHoldsTheRow) {
  Scene scene;
  scene.reg(kLcdc) |= kLcdcTallSprites;
  scene.fill_tile(0x12, "10000000");
  scene.fill_tile(0x13, "20000000");
  set_sprite_palette(scene.colors(), 0x13, 0, kRulePalette);
  scene.set_sprite(0, 16, 8, 0x13);
  scene.render(3);
  scene.render(11);
  EXPECT_EQ(scene.pixel(0, 3), (Pixel{0x12, 1}));
  EXPECT_EQ(scene.pixel(0, 11), (Pixel{kRulePalette, 2}));
}

// The game's own writes, through the bus, as the data rules follow them.
void write_tile(Scene& scene, int tile, const std::string& colour_numbers) {
  Scene picture;
  picture.fill_tile(0, colour_numbers);
  for (int byte = 0; byte < kTileBytes; ++byte) {
    mem_write(scene.machine(), static_cast<uint16_t>(0x8000 + tile * kTileBytes + byte),
              picture.machine().mem.vram[byte]);
  }
}

TileBytes picture_of(const std::string& colour_numbers) {
  Scene picture;
  picture.fill_tile(0, colour_numbers);
  TileBytes bytes{};
  std::copy_n(picture.machine().mem.vram.begin(), kTileBytes, bytes.begin());
  return bytes;
}

TEST(RenderRules, DataRulesFollowThePictureFromSlotToSlot) {
  Scene scene;
  for (int tile : {5, 9}) write_tile(scene, tile, "01230123");
  write_tile(scene, 7, "33330000");
  for (int column = 0; column < 3; ++column) scene.set_map(kMapLow, 0, column, static_cast<uint8_t>(5 + 2 * column));
  ASSERT_TRUE(add_tile_data_palette(scene.colors(), picture_of("01230123"), kRulePalette));
  follow_tile_data(scene.colors(), scene.machine().mem);
  scene.render(0);
  EXPECT_EQ(scene.pixel(1, 0), (Pixel{kRulePalette, 1})) << "tile 5 shows the picture";
  EXPECT_EQ(scene.pixel(8, 0).palette, 7) << "tile 7 shows another";
  EXPECT_EQ(scene.pixel(17, 0).palette, kRulePalette) << "tile 9 shows it too, over its tile-number palette 9";

  // The picture moves from slot 9 to slot 7.
  write_tile(scene, 9, "33330000");
  write_tile(scene, 7, "01230123");
  follow_tile_data(scene.colors(), scene.machine().mem);
  scene.render(0);
  EXPECT_EQ(scene.pixel(8, 0).palette, kRulePalette);
  EXPECT_EQ(scene.pixel(17, 0).palette, 9) << "slot 9 is back to its tile-number rule";
  EXPECT_EQ(scene.colors().tile_rule_palette[9], 9);
}

TEST(RenderRules, DataRulesGiveCustomTilesOverTheTileNumbersAndLaterTileRulesStayBeneath) {
  Scene scene;
  write_tile(scene, 5, "11111111");
  scene.fill_map(kMapLow, 5);
  scene.set_custom_tile_row(40, 0, "33000000");
  scene.set_custom_tile_row(41, 0, "00220000");
  set_tile_custom(scene.colors(), 5, 41);
  ASSERT_TRUE(add_tile_data_custom(scene.colors(), picture_of("11111111"), 40));
  follow_tile_data(scene.colors(), scene.machine().mem);
  set_tile_palette(scene.colors(), 5, 0x22);
  set_tile_custom(scene.colors(), 5, 41);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 4), "22:3 22:3 22:0 22:0") << "the data rule's custom tile, the tile's palette";
}

TEST(RenderRules, AStateOrALoadThatReplacesVideoMemoryIsLookedAtWhole) {
  Scene scene;
  scene.fill_map(kMapLow, 5);
  ASSERT_TRUE(add_tile_data_palette(scene.colors(), picture_of("11111111"), kRulePalette));
  follow_tile_data(scene.colors(), scene.machine().mem);
  scene.fill_tile(5, "11111111");  // straight into video memory, as a state load does
  follow_tile_data(scene.colors(), scene.machine().mem);
  scene.render(0);
  EXPECT_EQ(scene.pixel(0, 0).palette, 5) << "a write the bus never saw is not followed";
  scene.colors().tile_data_followed = false;
  follow_tile_data(scene.colors(), scene.machine().mem);
  scene.render(0);
  EXPECT_EQ(scene.pixel(0, 0).palette, kRulePalette);
}

}  // namespace
}  // namespace vantor::test
