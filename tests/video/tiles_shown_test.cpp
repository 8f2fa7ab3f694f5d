// Which tiles the picture uses, as --tiles lists and marks them.
#include "video/tiles_shown.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene.h"

namespace vantor::test {
namespace {

// The scene starts with the LCD, background and sprites on, unsigned tile
// numbers, both maps full of entry 0 and every sprite off screen.
TEST(TilesShown, FollowLcdcScrollWindowAndSprites) {
  const struct {
    const char* what;
    std::function<void(Scene&)> setup;
    std::string shown;
  } cases[] = {
      {"a blank background", [](Scene&) {}, "0"},
      {"LCD off", [](Scene& s) { s.reg(kLcdc) &= ~kLcdcDisplayOn; }, "none"},
      {"background off", [](Scene& s) { s.reg(kLcdc) &= ~kLcdcBackgroundOn; }, "none"},
      {"signed tile numbers",
       [](Scene& s) {
         s.reg(kLcdc) &= ~kLcdcUnsignedTiles;
         s.set_map(kMapLow, 0, 0, 0x80);
         s.set_map(kMapLow, 17, 19, 0x7F);
       },
       "128, 256, 383"},
      {"the high background map",
       [](Scene& s) {
         s.reg(kLcdc) |= kLcdcBackgroundMapHigh;
         s.fill_map(kMapHigh, 9);
       },
       "9"},
      {"the column right of the screen, unscrolled", [](Scene& s) { s.set_map(kMapLow, 0, 20, 5); }, "0"},
      {"the same column scrolled into view by one pixel",
       [](Scene& s) {
         s.set_map(kMapLow, 0, 20, 5);
         s.reg(kScx) = 1;
       },
       "0, 5"},
      {"scrolling wraps round the map's right and bottom edges",
       [](Scene& s) {
         s.reg(kScx) = 250;  // columns 31 and 0-19
         s.reg(kScy) = 252;  // rows 31 and 0-17
         s.set_map(kMapLow, 31, 31, 7);
         s.set_map(kMapLow, 17, 19, 9);
         s.set_map(kMapLow, 18, 0, 10);
         s.set_map(kMapLow, 31, 20, 11);
       },
       "0, 7, 9"},
      {"the window's rows and columns from WX and WY",
       [](Scene& s) {
         s.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
         s.set_map(kMapHigh, 0, 1, 20);
         s.set_map(kMapHigh, 1, 0, 21);  // below the screen
         s.set_map(kMapHigh, 0, 2, 22);  // right of the screen
         s.reg(kWy) = 136;
         s.reg(kWx) = 7 + 150;
       },
       "0, 20"},
      {"a window below the screen",
       [](Scene& s) {
         s.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
         s.fill_map(kMapHigh, 30);
         s.reg(kWy) = 144;
       },
       "0"},
      {"sprites on screen, at its edges and off it",
       [](Scene& s) {
         s.set_sprite(0, 16, 8, 40);
         s.set_sprite(1, 9, 167, 41);   // one line and one column showing
         s.set_sprite(2, 8, 50, 42);    // just above the screen
         s.set_sprite(3, 160, 50, 43);  // just below it
         s.set_sprite(4, 50, 0, 44);    // X 0 hides a sprite
         s.set_sprite(5, 50, 168, 45);  // just right of the screen
       },
       "0, 40-41"},
      {"tall sprites cover two tiles from an even one",
       [](Scene& s) {
         s.reg(kLcdc) |= kLcdcTallSprites;
         s.set_sprite(0, 9, 20, 51);
       },
       "0, 50-51"},
      {"sprites switched off",
       [](Scene& s) {
         s.reg(kLcdc) &= ~kLcdcSpritesOn;
         s.set_sprite(0, 16, 8, 40);
       },
       "0"},
  };
  for (const auto& c : cases) {
    Scene scene;
    c.setup(scene);
    scene.draw_frame();
    EXPECT_EQ(describe_tiles(tiles_shown(scene.machine(), scene.lines())), c.shown) << c.what;
  }
}

// Games change LCDC between lines; a sprite's tiles count by the lines that
// drew them. Lines 0-71 are drawn with `top`, 72-143 with `bottom`.
TEST(TilesShown, SpriteTilesFollowTheLcdcOfTheirLines) {
  constexpr uint8_t kOn = kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn;
  constexpr uint8_t kOff = kOn & ~kLcdcSpritesOn;
  constexpr uint8_t kTall = kOn | kLcdcTallSprites;
  const struct {
    const char* what;
    uint8_t top, bottom;
    uint8_t y, tile, attributes;
    std::string shown;
  } cases[] = {
      {"above the lines without sprites", kOn, kOff, 16 + 10, 40, 0, "0, 40"},
      {"below the lines with sprites", kOn, kOff, 16 + 100, 40, 0, "0"},
      {"across the change", kOn, kOff, 16 + 68, 40, 0, "0, 40"},
      {"on again below", kOff, kOn, 16 + 100, 40, 0, "0, 40"},
      {"tall above, small below: the lower half is cut", kTall, kOn, 16 + 64, 41, 0, "0, 40"},
      {"the same flipped: the upper half is cut", kTall, kOn, 16 + 64, 41, kSpriteFlipY, "0, 41"},
      {"small above, tall below", kOn, kTall, 16 + 68, 41, 0, "0, 40-41"},
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.set_sprite(0, c.y, 8, c.tile, c.attributes);
    scene.reg(kLcdc) = c.top;
    scene.render_lines(0, 71);
    scene.reg(kLcdc) = c.bottom;
    scene.render_lines(72, 143);
    EXPECT_EQ(describe_tiles(tiles_shown(scene.machine(), scene.lines())), c.shown) << c.what;
  }
}

// The places give the layer and the screen position of each tile shown, for
// the rules that depend on where a tile is drawn.
TEST(TilesShown, EachPlaceHasItsLayerAndScreenPosition) {
  Scene scene;
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  scene.reg(kScx) = 3;
  scene.reg(kScy) = 9;
  scene.set_map(kMapLow, 1, 0, 6);  // the first cell the scroll shows
  scene.reg(kWx) = 7 + 152;
  scene.reg(kWy) = 136;
  scene.fill_map(kMapHigh, 8);
  scene.set_sprite(0, 16 + 5, 8 + 20, 40);
  scene.draw_frame();
  std::vector<std::string> places;
  visit_tiles_shown(scene.machine(), scene.lines(), [&](const TilePlace& place) {
    if (place.tile == 0) return;
    const char* layers[] = {"background", "window", "sprite"};
    places.push_back(std::to_string(place.tile) + " " + layers[static_cast<int>(place.layer)] + " " +
                     std::to_string(place.x) + "," + std::to_string(place.y));
  });
  EXPECT_EQ(places, (std::vector<std::string>{"6 background -3,-1", "8 window 152,136", "40 sprite 20,5"}));
}

TEST(TilesShown, DescribedAsRuns) {
  TileSet tiles;
  EXPECT_EQ(describe_tiles(tiles), "none");
  for (int tile : {0, 1, 2, 5, 7, 8, 383}) tiles.set(tile);
  EXPECT_EQ(describe_tiles(tiles), "0-2, 5, 7-8, 383");
  tiles.set();
  EXPECT_EQ(describe_tiles(tiles), "0-383");
}

}  // namespace
}  // namespace vantor::test
