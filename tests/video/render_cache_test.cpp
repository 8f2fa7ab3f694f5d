// What the renderer keeps from line to line (the inks of the palettes, the
// sprites of each line) and its way round the colorization tables when they
// are plain must never show: every line looks as if drawn from scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "scene.h"
#include "video/render.h"

namespace vantor::test {
namespace {

// Random tiles, and maps with runs of equal entries between random ones, so
// that every colour number, tile and map entry turns up on the lines drawn,
// repeated and not.
void fill_randomly(Scene& scene, uint32_t seed) {
  std::mt19937 random(seed);
  auto& vram = scene.machine().mem.vram;
  for (int i = 0; i < kMapLow; ++i) vram[i] = static_cast<uint8_t>(random());
  for (int i = kMapLow; i < static_cast<int>(vram.size()); ++i) {
    vram[i] = random() % 3 == 0 ? vram[i - 1] : static_cast<uint8_t>(random());
  }
}

std::vector<uint32_t> line_pixels(const Scene& scene, int y) {
  std::vector<uint32_t> pixels;
  for (int x = 0; x < kScreenWidth; ++x) pixels.push_back(scene.raw(x, y));
  return pixels;
}

struct Registers {
  const char* name;
  uint8_t lcdc, scx, scy, wx, wy;
};

// Plain tables are drawn straight from video RAM; tables that merely hold
// the same assignments take the general way. Both must agree on every
// pixel, with either tile addressing, either map and any scroll.
TEST(RenderCache, PlainTablesDrawAsTheGeneralWayDoes) {
  const Registers cases[] = {
      {"UnsignedNoScroll", kLcdcDisplayOn | kLcdcBackgroundOn | kLcdcUnsignedTiles, 0, 0, 0, 0},
      {"SignedFineScroll", kLcdcDisplayOn | kLcdcBackgroundOn, 3, 5, 0, 0},
      {"WrapsTheMapEdge", kLcdcDisplayOn | kLcdcBackgroundOn | kLcdcBackgroundMapHigh, 250, 200, 0, 0},
      {"WithTheWindow", kLcdcDisplayOn | kLcdcBackgroundOn | kLcdcWindowOn | kLcdcWindowMapHigh, 17, 0, 60, 40},
  };
  for (const Registers& c : cases) {
    SCOPED_TRACE(c.name);
    Scene plain;
    Scene general;
    for (Scene* scene : {&plain, &general}) {
      fill_randomly(*scene, 7);
      colorize_reset(scene->colors());
      scene->reg(kLcdc) = c.lcdc;
      scene->reg(kScx) = c.scx;
      scene->reg(kScy) = c.scy;
      scene->reg(kWx) = c.wx;
      scene->reg(kWy) = c.wy;
      scene->reg(kBgp) = 0x1B;
    }
    ASSERT_TRUE(plain.colors().plain);
    general.colors().plain = false;  // same tables, general way
    plain.render_lines(0, 143);
    general.render_lines(0, 143);
    for (int y = 0; y < kScreenHeight; ++y) ASSERT_EQ(line_pixels(plain, y), line_pixels(general, y)) << "line " << y;
  }
}

// A game may change BGP or OAM in the middle of a frame, and a script its
// colours between frames: the next line shows the change.
TEST(RenderCache, ChangesBetweenLinesShowOnTheNextLine) {
  Scene scene;
  scene.fill_tile(2, "12301230");
  scene.fill_map(kMapLow, 2);
  scene.set_sprite(0, 16 + 10, 8 + 40, 2);
  scene.render(10);
  EXPECT_EQ(scene.pixel(0, 10), (Pixel{2, 1}));
  EXPECT_EQ(scene.pixel(40, 10), (Pixel{2, 1}));

  scene.reg(kBgp) = 0x1B;  // colour 1 -> shade 2
  scene.machine().mem.oam[1] = 8 + 80;
  scene.render(10);
  EXPECT_EQ(scene.pixel(0, 10), (Pixel{2, 2}));
  EXPECT_EQ(scene.columns_of(10, 2).size(), static_cast<size_t>(kScreenWidth)) << "the sprite has the same tile";
  EXPECT_EQ(scene.pixel(80, 10), (Pixel{2, 1})) << "sprite moved, OBP0 unchanged";
  EXPECT_EQ(scene.pixel(40, 10), (Pixel{2, 2})) << "background where the sprite was";

  scene.colors().color_palettes[2][2] = colour_of(0x77, 2);
  scene.render(10);
  EXPECT_EQ(scene.pixel(0, 10), (Pixel{0x77, 2}));

  scene.reg(kLcdc) |= kLcdcTallSprites;
  scene.machine().mem.oam[0] = 16 + 2;  // rows 8-15 of a tall sprite cross line 10
  scene.render(10);
  EXPECT_EQ(scene.pixel(80, 10), (Pixel{0x77, 2})) << "tall sprite tile 3 is empty";
  scene.set_tile_row(3, 0, "11111111");
  scene.render(10);
  EXPECT_EQ(scene.pixel(80, 10), (Pixel{3, 1}));
}

// Two machines rendered in turn on one thread share what the renderer keeps;
// neither may see the other's.
TEST(RenderCache, TwoMachinesInTurnKeepTheirOwnPictures) {
  Scene first;
  Scene second;
  for (Scene* scene : {&first, &second}) {
    fill_randomly(*scene, scene == &first ? 1 : 2);
    for (int entry = 0; entry < 40; ++entry) {
      scene->set_sprite(entry, static_cast<uint8_t>(16 + entry * 3), static_cast<uint8_t>(8 + entry * 4),
                        static_cast<uint8_t>(entry));
    }
  }
  second.reg(kBgp) = 0x93;
  second.colors().color_palettes[5][1] = colour_of(0x55, 1);
  first.render_lines(0, 143);
  std::vector<std::vector<uint32_t>> alone;
  for (int y = 0; y < kScreenHeight; ++y) alone.push_back(line_pixels(first, y));
  for (int y = 0; y < kScreenHeight; ++y) {
    second.render(static_cast<uint8_t>(y));
    first.render(static_cast<uint8_t>(y));
    ASSERT_EQ(line_pixels(first, y), alone[y]) << "line " << y;
  }
}

}  // namespace
}  // namespace vantor::test
