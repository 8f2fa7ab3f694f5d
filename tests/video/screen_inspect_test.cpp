// What the video-memory views and the CLI say about the screen: the tile,
// layer and palette of each pixel, the tile grid, the sprite table and how
// often each tile is on screen.
#include "video/screen_inspect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "scene.h"

namespace vantor::test {
namespace {

// The frame drawn with the scene's registers as they are now, and its snapshot.
std::unique_ptr<VideoSnapshot> snapshot_of(Scene& scene) {
  scene.draw_frame();
  auto snapshot = std::make_unique<VideoSnapshot>();
  take_video_snapshot(scene.machine(), scene.colors(), scene.lines(), *snapshot);
  return snapshot;
}

// Eight colour numbers from a small generator, a quarter of them 0.
std::string pixel_row(uint32_t& seed) {
  std::string row;
  for (int pixel = 0; pixel < 8; ++pixel) {
    seed = seed * 1103515245u + 12345u;
    row += static_cast<char>('0' + (seed >> 16) % 4);
  }
  return row;
}

// A busy screen: scrolled background of many tiles, a window, front and
// behind sprites overlapping each other, the window and the edges, tall
// sprites and flips. As the scene gives tile n palette n, the palette of
// every drawn pixel names the tile the renderer took it from, and the
// inspector must name the same one; with screen and sprite rules, the same
// palette as the renderer.
TEST(ScreenPoint, NamesTheTileTheRendererDrewEveryPixelFrom) {
  for (const auto& [tall, ruled] : {std::pair{false, false}, {true, false}, {false, true}}) {
    SCOPED_TRACE(std::string(tall ? "8x16 sprites" : "8x8 sprites") + (ruled ? ", screen and sprite rules" : ""));
    Scene scene;
    if (ruled) {
      for (int row = 2; row <= 14; row += 12) {
        for (int column = 3; column <= 12; ++column) set_screen_palette(scene.colors(), column, row, 200);
      }
      for (int palette_register = 0; palette_register < 2; ++palette_register) {
        set_sprite_palette(scene.colors(), 48, palette_register, 201);
      }
      set_sprite_palette(scene.colors(), 62, 1, 202);
      set_sprite_palette(scene.colors(), 50, 1, 203);
    }
    uint32_t seed = 7;
    for (int tile = 0; tile < 64; ++tile) {
      for (int row = 0; row < 8; ++row) scene.set_tile_row(tile, row, pixel_row(seed));
    }
    for (int row = 0; row < 32; ++row) {
      for (int column = 0; column < 32; ++column) {
        scene.set_map(kMapLow, row, column, static_cast<uint8_t>((row * 5 + column) % 32));
        scene.set_map(kMapHigh, row, column, static_cast<uint8_t>(32 + (row + column * 3) % 16));
      }
    }
    scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh | (tall ? kLcdcTallSprites : 0);
    scene.reg(kScx) = 250;
    scene.reg(kScy) = 13;
    scene.reg(kWx) = 90;
    scene.reg(kWy) = 100;
    const struct {
      uint8_t y, x, tile, attributes;
    } sprites[] = {
        {20, 20, 48, 0},
        {24, 24, 50, kSpriteBehind},
        {22, 18, 52, kSpriteFlipX},
        {100, 86, 54, kSpriteFlipY},
        {115, 90, 56, kSpriteBehind},
        {150, 1, 58, kSpriteFlipX | kSpriteFlipY},
        {10, 167, 60, kSpriteBehind | kSpriteFlipX},
        {60, 60, 62, kSpritePalette1},
        {62, 62, 49, kSpriteBehind | kSpriteFlipY},
    };
    int entry = 0;
    for (const auto& sprite : sprites) scene.set_sprite(entry++, sprite.y, sprite.x, sprite.tile, sprite.attributes);
    const auto snapshot = snapshot_of(scene);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const ScreenPoint point = screen_point(*snapshot, x, y);
        ASSERT_EQ(point.palette, scene.pixel(x, y).palette) << "at " << x << "," << y;
        if (!ruled) {
          ASSERT_EQ(point.tile % 256, point.palette);
        }
        ASSERT_EQ(snapshot->picture[y * kScreenWidth + x], scene.raw(x, y) & 0xFFFFFF);
      }
    }
  }
}

TEST(ScreenPoint, TellsLayersApart) {
  const struct {
    const char* what;
    std::function<void(Scene&)> setup;
    int x, y;
    ScreenPoint expected;
  } cases[] = {
      {"LCD off shows no tile", [](Scene& s) { s.reg(kLcdc) &= ~kLcdcDisplayOn; }, 5, 5, {}},
      {"background and window off show no tile", [](Scene& s) { s.reg(kLcdc) &= ~kLcdcBackgroundOn; }, 5, 5, {}},
      {"signed tile numbers count from 256",
       [](Scene& s) {
         s.reg(kLcdc) &= ~kLcdcUnsignedTiles;
         s.fill_map(kMapLow, 0x7F);
       },
       0,
       0,
       {383, ScreenLayer::background, -1, 383 % 256}},
      {"the window, even where its colour is 0",
       [](Scene& s) {
         s.fill_map(kMapLow, 1);
         s.fill_map(kMapHigh, 2);
         s.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
         s.reg(kWx) = 7 + 40;
         s.reg(kWy) = 0;
       },
       40,
       0,
       {2, ScreenLayer::window, -1, 2}},
      {"left of the window, the background",
       [](Scene& s) {
         s.fill_map(kMapLow, 1);
         s.reg(kLcdc) |= kLcdcWindowOn;
         s.reg(kWx) = 7 + 40;
       },
       39,
       0,
       {1, ScreenLayer::background, -1, 1}},
      {"a behind sprite shows through background colour 0",
       [](Scene& s) {
         s.fill_tile(3, "11111111");
         s.set_sprite(4, 16, 8, 3, kSpriteBehind);
       },
       0,
       0,
       {3, ScreenLayer::sprite, 4, 3}},
      {"and not through background colours 1-3",
       [](Scene& s) {
         s.fill_tile(0, "20000000");
         s.fill_tile(3, "11111111");
         s.set_sprite(4, 16, 8, 3, kSpriteBehind);
       },
       0,
       0,
       {0, ScreenLayer::background, -1, 0}},
      {"a transparent sprite pixel shows what is below",
       [](Scene& s) {
         s.fill_tile(3, "01111111");
         s.set_sprite(0, 16, 8, 3);
       },
       0,
       0,
       {0, ScreenLayer::background, -1, 0}},
      {"the lower OAM index is on top",
       [](Scene& s) {
         s.fill_tile(3, "11111111");
         s.fill_tile(4, "11111111");
         s.set_sprite(9, 16, 8, 3);
         s.set_sprite(2, 16, 12, 4);
       },
       5,
       0,
       {4, ScreenLayer::sprite, 2, 4}},
      {"a tall sprite's lower half is the next tile",
       [](Scene& s) {
         s.reg(kLcdc) |= kLcdcTallSprites;
         s.fill_tile(0x13, "11111111");
         s.set_sprite(0, 16, 8, 0x13);
       },
       0,
       8,
       {0x13, ScreenLayer::sprite, 0, 0x13}},
      {"a custom tile's pixels decide whether the sprite is transparent",
       [](Scene& s) {
         s.fill_tile(3, "11111111");
         set_tile_custom(s.colors(), 3, 9);  // custom tile 9 is blank
         s.set_sprite(0, 16, 8, 3);
       },
       0,
       0,
       {0, ScreenLayer::background, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.setup(scene);
    const ScreenPoint point = screen_point(*snapshot_of(scene), c.x, c.y);
    EXPECT_EQ(point.tile, c.expected.tile);
    EXPECT_EQ(point.layer, c.expected.layer);
    EXPECT_EQ(point.sprite, c.expected.sprite);
    EXPECT_EQ(point.palette, c.expected.palette);
  }
}

TEST(ScreenTiles, TakeTheTileCoveringMostOfEachCellAndTheWindowWhereShown) {
  Scene scene;
  for (int column = 0; column < 32; ++column) scene.set_map(kMapLow, 0, column, static_cast<uint8_t>(column));
  scene.fill_map(kMapHigh, 200);
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  scene.reg(kWy) = 136;  // the last row of cells
  scene.reg(kWx) = 7;
  scene.reg(kScx) = 3;  // each cell shows 5 pixels of map column c and 3 of c + 1
  ScreenTiles tiles = screen_tiles(*snapshot_of(scene));
  EXPECT_EQ(tiles[0], 0);
  EXPECT_EQ(tiles[19], 19);
  EXPECT_EQ(tiles[17 * kScreenColumns + 4], 200);
  scene.reg(kScx) = 5;  // now map column c + 1 covers most of cell c
  tiles = screen_tiles(*snapshot_of(scene));
  EXPECT_EQ(tiles[0], 1);
  EXPECT_EQ(tiles[19], 20);
  scene.reg(kLcdc) &= ~(kLcdcBackgroundOn | kLcdcWindowOn);
  tiles = screen_tiles(*snapshot_of(scene));
  EXPECT_EQ(tiles[0], kNoTile);
}

TEST(SpriteEntries, OnScreenFollowsThePositionLimitsAndLcdc) {
  const struct {
    uint8_t y, x;
    bool tall;
    bool on_screen;
  } cases[] = {
      {16, 8, false, true},    {16, 0, false, false},  {16, 1, false, true},    {16, 167, false, true},
      {16, 168, false, false}, {8, 20, false, false},  {9, 20, false, true},    {1, 20, true, true},
      {0, 20, true, false},    {159, 20, false, true}, {160, 20, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << int(c.y) << " x " << int(c.x) << (c.tall ? " tall" : ""));
    Scene scene;
    if (c.tall) scene.reg(kLcdc) |= kLcdcTallSprites;
    scene.set_sprite(39, c.y, c.x, 0x42, kSpritePalette1 | kSpriteFlipX);
    const SpriteEntry entry = sprite_entries(*snapshot_of(scene))[39];
    EXPECT_EQ(entry.on_screen, c.on_screen);
    EXPECT_EQ(entry.index, 39);
    EXPECT_EQ(entry.x, c.x);
    EXPECT_EQ(entry.y, c.y);
    EXPECT_EQ(entry.tile, 0x42);
    EXPECT_EQ(entry.flags, kSpritePalette1 | kSpriteFlipX);
    EXPECT_EQ(entry.palette_register, 1);
  }
  Scene scene;
  scene.set_sprite(0, 16, 8, 1);
  scene.reg(kLcdc) &= ~kLcdcSpritesOn;
  EXPECT_FALSE(sprite_entries(*snapshot_of(scene))[0].on_screen) << "sprites switched off";
}

// A game that switches sprites off under its status bar ends each frame with
// them off; the sprites above it were drawn all the same.
TEST(SpriteEntries, OnScreenByTheLcdcOfTheLinesTheyCross) {
  Scene scene;
  scene.fill_tile(5, "11111111");
  scene.set_sprite(0, 16 + 10, 8, 5);
  scene.set_sprite(1, 16 + 100, 8, 6);
  scene.render_lines(0, 71);
  scene.reg(kLcdc) &= ~kLcdcSpritesOn;
  scene.render_lines(72, 143);
  auto snapshot = std::make_unique<VideoSnapshot>();
  take_video_snapshot(scene.machine(), scene.colors(), scene.lines(), *snapshot);
  const auto entries = sprite_entries(*snapshot);
  EXPECT_TRUE(entries[0].on_screen);
  EXPECT_FALSE(entries[1].on_screen);
  const auto counts = tile_use_counts(*snapshot);
  EXPECT_EQ(counts[5], 1);
  EXPECT_EQ(counts[6], 0);
  EXPECT_EQ(screen_point(*snapshot, 0, 10).sprite, 0) << "the sprite is under the pointer";
  scene.set_sprite(0, 16 + 100, 8, 5);
  take_video_snapshot(scene.machine(), scene.colors(), scene.lines(), *snapshot);
  EXPECT_EQ(screen_point(*snapshot, 0, 100).layer, ScreenLayer::background) << "no sprite on a line without them";
}

TEST(TileUseCounts, CountCellsShownAndSpriteTiles) {
  Scene scene;
  scene.set_sprite(0, 16, 8, 7);
  auto counts = tile_use_counts(*snapshot_of(scene));
  EXPECT_EQ(counts[0], 20 * 18);
  EXPECT_EQ(counts[7], 1);

  scene.reg(kScx) = 1;  // a 21st column peeks in
  scene.reg(kLcdc) |= kLcdcTallSprites;
  counts = tile_use_counts(*snapshot_of(scene));
  EXPECT_EQ(counts[0], 21 * 18);
  EXPECT_EQ(counts[6], 1) << "a tall sprite of tile 7 draws tiles 6 and 7";
  EXPECT_EQ(counts[7], 1);

  // The window over the right half of the lowest two rows hides the
  // background cells entirely beneath it.
  scene.reg(kScx) = 0;
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  scene.fill_map(kMapHigh, 9);
  scene.reg(kWx) = 7 + 80;
  scene.reg(kWy) = 128;
  counts = tile_use_counts(*snapshot_of(scene));
  EXPECT_EQ(counts[9], 10 * 2);
  EXPECT_EQ(counts[0], 20 * 18 - 10 * 2);

  scene.reg(kLcdc) &= ~kLcdcDisplayOn;
  counts = tile_use_counts(*snapshot_of(scene));
  EXPECT_EQ(counts[0], 0);
}

}  // namespace
}  // namespace vantor::test
