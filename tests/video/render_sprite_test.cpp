// Sprites: position, size, flips, visibility limits and OAM order.
#include <gtest/gtest.h>

#include <vector>

#include "scene.h"

namespace vantor::test {
namespace {

struct Drawn {
  int x;
  Pixel pixel;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& drawn) { return out << "x " << drawn.x << " " << drawn.pixel; }

// Pixels of line y not drawn by the background (tile 1, empty).
std::vector<Drawn> sprite_pixels(const Scene& scene, int y) {
  std::vector<Drawn> drawn;
  for (int x = 0; x < kScreenWidth; ++x) {
    const Pixel pixel = scene.pixel(x, y);
    if (pixel.palette != 1) drawn.push_back({x, pixel});
  }
  return drawn;
}

// Tile 0x12 row r has colour 1 on pixel r only; tile 0x13 the same with
// colour 2. A single drawn pixel then tells tile, row and flip.
Scene marker_scene() {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  for (int row = 0; row < 8; ++row) {
    std::string top = "00000000", bottom = "00000000";
    top[row] = '1';
    bottom[row] = '2';
    scene.set_tile_row(0x12, row, top);
    scene.set_tile_row(0x13, row, bottom);
  }
  return scene;
}

struct SpriteCase {
  const char* name;
  bool tall;
  uint8_t y, x, tile, attributes, ly;
  std::vector<Drawn> expected;
};

const Pixel kTop{0x12, 1};
const Pixel kBottom{0x13, 2};

const SpriteCase kSpriteCases[] = {
    {"Row3", false, 16, 8, 0x12, 0, 3, {{3, kTop}}},
    {"PlacedByXAndY", false, 30, 50, 0x12, 0, 20, {{48, kTop}}},
    {"HorizontalFlip", false, 16, 8, 0x12, kSpriteFlipX, 3, {{4, kTop}}},
    {"VerticalFlip", false, 16, 8, 0x12, kSpriteFlipY, 1, {{6, kTop}}},
    {"BothFlips", false, 16, 8, 0x12, kSpriteFlipX | kSpriteFlipY, 1, {{1, kTop}}},
    {"SmallSpriteUsesOddTile", false, 16, 8, 0x13, 0, 3, {{3, kBottom}}},
    {"SmallSpriteEndsAfterEightRows", false, 16, 8, 0x12, 0, 8, {}},
    {"TallTopHalfFromEvenTile", true, 16, 8, 0x13, 0, 3, {{3, kTop}}},
    {"TallBottomHalfFromOddTile", true, 16, 8, 0x13, 0, 11, {{3, kBottom}}},
    {"TallFlippedTopLineIsRow15", true, 16, 8, 0x13, kSpriteFlipY, 0, {{7, kBottom}}},
    {"TallFlippedBottomLineIsRow0", true, 16, 8, 0x12, kSpriteFlipY, 15, {{0, kTop}}},
    {"TallFlippedBothWays", true, 16, 8, 0x12, kSpriteFlipY | kSpriteFlipX, 0, {{0, kBottom}}},
    {"TallPartlyAboveTheScreen", true, 4, 8, 0x12, 0, 0, {{4, kBottom}}},
    {"Y0HiddenEvenWhenTall", true, 0, 8, 0x12, 0, 0, {}},
    {"Y9ShowsItsLastRowOnLine0", false, 9, 8, 0x12, 0, 0, {{7, kTop}}},
    {"X0Hidden", false, 16, 0, 0x12, 0, 7, {}},
    {"X168Hidden", false, 16, 168, 0x12, 0, 0, {}},
    {"X1ShowsOnlyItsRightmostPixel", false, 16, 1, 0x12, 0, 7, {{0, kTop}}},
    {"X1RestOffScreen", false, 16, 1, 0x12, 0, 6, {}},
    {"X167ShowsOnlyItsLeftmostPixel", false, 16, 167, 0x12, 0, 0, {{159, kTop}}},
};

class SpriteTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteTest, DrawsTheRowThatBelongsToTheLine) {
  const SpriteCase& c = GetParam();
  Scene scene = marker_scene();
  if (c.tall) scene.reg(kLcdc) |= kLcdcTallSprites;
  scene.set_sprite(7, c.y, c.x, c.tile, c.attributes);
  scene.render(c.ly);
  EXPECT_EQ(sprite_pixels(scene, c.ly), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Render, SpriteTest, ::testing::ValuesIn(kSpriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderSprites, LowerOamEntryIsOnTopWhateverItsX) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(0x20, "00111100");
  scene.fill_tile(0x21, "22222222");
  scene.set_sprite(0, 16, 20, 0x20);  // screen x 12-19, colour 0 on 12, 13, 18, 19
  scene.set_sprite(1, 16, 16, 0x21);  // screen x 8-15
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 8, 12), "21:2 21:2 21:2 21:2 21:2 21:2 20:1 20:1 20:1 20:1 01:0 01:0");
}

TEST(RenderSprites, BehindSpritesAlsoStackByOamOrder) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(0x20, "11111111");
  scene.fill_tile(0x21, "22222222");
  scene.set_sprite(3, 16, 12, 0x20, kSpriteBehind);
  scene.set_sprite(2, 16, 8, 0x21, kSpriteBehind);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 2, 4), "21:2 21:2 21:2 21:2");
  EXPECT_EQ(scene.describe(0, 8, 4), "20:1 20:1 20:1 20:1");
}

TEST(RenderSprites, NoLimitOfTenPerLine) {
  Scene scene;
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(0x20, "30000003");
  const int kSprites = 16;
  for (int entry = 0; entry < kSprites; ++entry) {
    scene.set_sprite(entry, 16, static_cast<uint8_t>(8 + 10 * entry), 0x20);
  }
  scene.render(0);
  const std::vector<Drawn> drawn = sprite_pixels(scene, 0);
  ASSERT_EQ(drawn.size(), 2u * kSprites);  // the two edge pixels of each sprite
  for (int entry = 0; entry < kSprites; ++entry) {
    EXPECT_EQ(drawn[2 * entry].x, 10 * entry) << "sprite " << entry;
  }
}

}  // namespace
}  // namespace vantor::test
