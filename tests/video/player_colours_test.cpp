// The player's colours for a game without a script: the background through
// palette 0, the sprites of each palette register through sprite rules, and
// the default greens leaving the tables exactly as a reset does.
#include <gtest/gtest.h>

#include <memory>

#include "scene.h"
#include "video/player_colours.h"

namespace vantor::test {
namespace {

constexpr Palette palette_of(int palette) {
  return {colour_of(palette, 0), colour_of(palette, 1), colour_of(palette, 2), colour_of(palette, 3)};
}

constexpr Palette kBackground = palette_of(0xA0);
constexpr Palette kObj0 = palette_of(0xB0);
constexpr Palette kObj1 = palette_of(0xC0);

TEST(PlayerColours, TheDefaultGreensLeaveTheTablesAsAResetDoes) {
  auto reset = std::make_unique<ColorTables>();
  colorize_reset(*reset);
  auto coloured = std::make_unique<ColorTables>(*reset);
  colorize_with_player_colours(*coloured, default_palette, default_palette, default_palette);
  EXPECT_TRUE(*coloured == *reset);
}

// A sprite of either register, over and behind the background, whatever its
// tile; the background keeps palette 0 and the tables their fast path.
TEST(PlayerColours, BackgroundAndEachSpriteRegisterTakeTheirOwnColours) {
  Scene scene;
  colorize_reset(scene.colors());
  colorize_with_player_colours(scene.colors(), kBackground, kObj0, kObj1);
  EXPECT_TRUE(scene.colors().plain);
  scene.fill_tile(1, "11111111");
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(0x00, "22222222");
  scene.fill_tile(0xFF, "33333333");
  scene.set_sprite(0, 16, 16, 0x00);
  scene.set_sprite(1, 16, 32, 0xFF, kSpritePalette1);
  scene.set_sprite(2, 16, 48, 0xFF, kSpritePalette1 | kSpriteBehind);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 1), "a0:1");
  EXPECT_EQ(scene.describe(0, 8, 1), "b0:2") << "OBP0";
  EXPECT_EQ(scene.describe(0, 24, 1), "c0:3") << "OBP1";
  EXPECT_EQ(scene.describe(0, 40, 1), "a0:1") << "behind the background's colour 1";
}

// A register whose colours are the background's needs no rule: its sprites
// take their tiles' palette, which is the background's.
TEST(PlayerColours, ARegisterWithTheBackgroundsColoursGetsNoRule) {
  auto tables = std::make_unique<ColorTables>();
  colorize_reset(*tables);
  colorize_with_player_colours(*tables, kBackground, kBackground, kObj1);
  for (const int tile : {0, 100, 255}) {
    EXPECT_EQ(tables->sprite_palette[0][tile], kNoRule) << tile;
    EXPECT_EQ(sprite_tile_palette(*tables, tile, 1), kPlayerSpritePalettes[1]) << tile;
  }
  EXPECT_EQ(tables->color_palettes[kPlayerSpritePalettes[1]], kObj1);
}

}  // namespace
}  // namespace vantor::test
