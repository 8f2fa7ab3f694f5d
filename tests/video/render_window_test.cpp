// The window layer: its edges, its own line counter, its map columns.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "scene.h"

namespace vantor::test {
namespace {

std::vector<int> columns(int first, int last) {
  std::vector<int> result(static_cast<size_t>(last - first + 1));
  std::iota(result.begin(), result.end(), first);
  return result;
}

// Background tile 1 everywhere, window tile 2 everywhere (high map).
Scene window_scene() {
  Scene scene;
  scene.fill_tile(1, "11111111");
  scene.fill_map(kMapLow, 1);
  scene.fill_tile(2, "22222222");
  scene.fill_map(kMapHigh, 2);
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  return scene;
}

struct WindowEdgeCase {
  const char* name;
  uint8_t wx, wy, ly;
  int first_column;  // first screen column of the window, or -1 when it is not drawn
};

const WindowEdgeCase kWindowEdgeCases[] = {
    {"Wx7CoversTheLine", 7, 0, 0, 0},
    {"Wx0CoversTheLine", 0, 0, 0, 0},
    {"Wx87StartsAtColumn80", 87, 0, 0, 80},
    {"Wx166OnlyLastColumn", 166, 0, 0, 159},
    {"Wx167NotDrawn", 167, 0, 0, -1},
    {"Wx255NotDrawn", 255, 0, 0, -1},
    {"LineAboveWyNotDrawn", 7, 10, 9, -1},
    {"LineAtWyDrawn", 7, 10, 10, 0},
    {"WyPastThePictureNeverDrawn", 7, 144, 143, -1},
};

class WindowEdgeTest : public ::testing::TestWithParam<WindowEdgeCase> {};

TEST_P(WindowEdgeTest, WindowCoversFromItsLeftEdgeToTheRight) {
  const WindowEdgeCase& c = GetParam();
  Scene scene = window_scene();
  scene.reg(kWx) = c.wx;
  scene.reg(kWy) = c.wy;
  scene.render(c.ly);
  const bool drawn = c.first_column >= 0;
  const int left = drawn ? c.first_column : kScreenWidth;
  EXPECT_EQ(scene.columns_of(c.ly, 2), drawn ? columns(left, kScreenWidth - 1) : std::vector<int>());
  EXPECT_EQ(scene.columns_of(c.ly, 1), left > 0 ? columns(0, left - 1) : std::vector<int>());
  EXPECT_EQ(scene.machine().lcd.window_line, drawn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Render, WindowEdgeTest, ::testing::ValuesIn(kWindowEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenes whose only non-zero pixels are the marked ones.
Scene empty_window_scene() {
  Scene scene = window_scene();
  scene.fill_tile(1, "00000000");
  scene.fill_tile(2, "00000000");
  return scene;
}

TEST(RenderWindow, Wx0PutsPixelSevenOfTheFirstTileOnColumnZero) {
  Scene scene = empty_window_scene();
  scene.mark_tile_row(5, 0, "00000003");
  scene.mark_tile_row(6, 0, "30000000");
  scene.set_map(kMapHigh, 0, 0, 5);
  scene.set_map(kMapHigh, 0, 1, 6);
  scene.reg(kWx) = 0;
  scene.render(0);
  EXPECT_EQ(scene.opaque_columns(0), std::vector<int>({0, 1}));
  EXPECT_EQ(scene.pixel(0, 0), (Pixel{5, 3}));
  EXPECT_EQ(scene.pixel(1, 0), (Pixel{6, 3}));
}

TEST(RenderWindow, ScrollRegistersDoNotMoveTheWindow) {
  Scene scene = empty_window_scene();
  scene.mark_tile_row(5, 3, "30000000");
  scene.set_map(kMapHigh, 0, 1, 5);
  scene.reg(kScx) = 13;
  scene.reg(kScy) = 77;
  scene.reg(kWx) = 7 + 40;
  scene.reg(kWy) = 20;
  scene.render_lines(0, 23);
  EXPECT_EQ(scene.opaque_columns(23), std::vector<int>({48}));
}

// Window map row 0 is tile 7, row 1 tile 8; in both, row 0 is colour 3 and
// the other rows colour 1, so a line tells which window row it shows.
Scene counter_scene() {
  Scene scene = window_scene();
  for (int tile : {7, 8}) {
    scene.fill_tile(tile, "11111111");
    scene.set_tile_row(tile, 0, "33333333");
  }
  for (int column = 0; column < 32; ++column) {
    scene.set_map(kMapHigh, 0, column, 7);
    scene.set_map(kMapHigh, 1, column, 8);
  }
  scene.reg(kWx) = 7;
  scene.reg(kWy) = 50;
  return scene;
}

TEST(RenderWindowCounter, WindowEnabledMidFrameStartsAtItsRowZero) {
  Scene scene = counter_scene();
  scene.reg(kLcdc) &= ~kLcdcWindowOn;
  scene.render_lines(0, 99);
  EXPECT_EQ(scene.machine().lcd.window_line, 0);
  scene.reg(kLcdc) |= kLcdcWindowOn;
  scene.render_lines(100, 143);
  EXPECT_EQ(scene.pixel(0, 100), (Pixel{7, 3}));
  EXPECT_EQ(scene.pixel(0, 101), (Pixel{7, 1}));
  EXPECT_EQ(scene.pixel(0, 108), (Pixel{8, 3}));
  EXPECT_EQ(scene.machine().lcd.window_line, 44);
}

TEST(RenderWindowCounter, LinesWithoutTheWindowDoNotCount) {
  Scene scene = counter_scene();
  scene.render_lines(0, 51);  // window rows 0 and 1 on lines 50 and 51
  scene.reg(kWx) = 200;
  scene.render_lines(52, 59);
  scene.reg(kWx) = 7;
  scene.render_lines(60, 66);
  EXPECT_EQ(scene.pixel(0, 60), (Pixel{7, 1})) << "window row 2";
  EXPECT_EQ(scene.pixel(0, 66), (Pixel{8, 3})) << "window row 8";
  EXPECT_EQ(scene.machine().lcd.window_line, 9);
}

}  // namespace
}  // namespace vantor::test
