#include "frontend/picture/vram_views.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantor {
namespace {

constexpr uint8_t kLcdOn = kLcdcDisplayOn | kLcdcBackgroundOn;

// A snapshot with the default tables, the LCD on with the background, and
// BGP giving each colour number its own shade.
std::unique_ptr<VideoSnapshot> MakeSnapshot() {
  auto snapshot = std::make_unique<VideoSnapshot>();
  colorize_reset(snapshot->colors);
  snapshot->lcdc = kLcdOn | kLcdcUnsignedTiles;
  snapshot->bgp = 0xE4;
  return snapshot;
}

void FillTile(VideoSnapshot& snapshot, int tile, int colour_number) {
  for (int row = 0; row < 8; ++row) {
    snapshot.vram[tile * kTileBytes + 2 * row] = (colour_number & 1) ? 0xFF : 0x00;
    snapshot.vram[tile * kTileBytes + 2 * row + 1] = (colour_number & 2) ? 0xFF : 0x00;
  }
}

constexpr Palette kDistinct = {0x111111, 0x222222, 0x333333, 0x444444};

// One row of a tile mixes all four colour numbers; the tile is drawn in its
// script palette through BGP, scaled, and a custom tile stands in for it.
TEST(DrawTile, ColoursThePixelsAsTheScreenDoes) {
  auto snapshot = MakeSnapshot();
  snapshot->colors.color_palettes[4] = kDistinct;
  snapshot->colors.tile_palette[5] = 4;
  snapshot->vram[5 * kTileBytes + 2] = 0xF0;  // row 1: colour numbers 3 3 1 1 2 2 0 0
  snapshot->vram[5 * kTileBytes + 3] = 0xCC;
  snapshot->bgp = 0x1B;  // inverted: colour number n takes shade 3 - n

  RgbImage image(20, 20);
  DrawTile(*snapshot, 5, image, 2, 2, 2);
  const int expected_shades[8] = {0, 0, 2, 2, 1, 1, 3, 3};
  for (int column = 0; column < 8; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(image.PixelAt(2 + 2 * column, 4), kDistinct[expected_shades[column]]);
    EXPECT_EQ(image.PixelAt(3 + 2 * column, 5), kDistinct[expected_shades[column]]);
  }
  EXPECT_EQ(image.PixelAt(2, 2), kDistinct[3]) << "row 0, colour number 0";
  EXPECT_EQ(image.PixelAt(1, 1), 0u) << "nothing drawn outside the tile";

  snapshot->colors.custom_tiles[7].fill(0xFF);  // colour number 3 everywhere
  snapshot->colors.tile_custom[5] = 7;
  DrawTile(*snapshot, 5, image, 2, 2, 2);
  EXPECT_EQ(image.PixelAt(2 + 2 * 6, 4), kDistinct[0]);
}

// The map entry 5 names tile 5 with unsigned addressing and tile 261 with
// signed; the window map is chosen by its own LCDC bit.
TEST(DrawTileMap, NamesTilesUnderTheAddressingAndMapOfLcdc) {
  auto snapshot = MakeSnapshot();
  snapshot->colors.color_palettes[0] = kDistinct;
  FillTile(*snapshot, 5, 1);
  FillTile(*snapshot, 261, 2);
  snapshot->vram[kMapLow + 1 * kMapWidth + 2] = 5;
  snapshot->vram[kMapHigh + 1 * kMapWidth + 2] = 5;
  const int x = 2 * 8 + 3;
  const int y = 1 * 8 + 3;
  EXPECT_EQ(DrawTileMap(*snapshot, TileMap::background).PixelAt(x, y), kDistinct[1]);
  snapshot->lcdc = kLcdOn;
  EXPECT_EQ(DrawTileMap(*snapshot, TileMap::background).PixelAt(x, y), kDistinct[2]);
  EXPECT_EQ(DrawTileMap(*snapshot, TileMap::window).PixelAt(x, y), kDistinct[2]);
  snapshot->vram[kMapHigh + 1 * kMapWidth + 2] = 0;
  snapshot->lcdc = kLcdOn | kLcdcWindowMapHigh;
  EXPECT_EQ(DrawTileMap(*snapshot, TileMap::window).PixelAt(x, y), kDistinct[0]) << "the high map's tile 256";
}

TEST(VisibleMapArea, OutlinesWhatTheScreenShowsOfEachMap) {
  const struct {
    const char* name;
    uint8_t lcdc, scx, scy, wx, wy;
    TileMap map;
    std::vector<MapRect> rects;
  } cases[] = {
      {"background at the origin", kLcdOn, 0, 0, 0, 0, TileMap::background, {{0, 0, 160, 144}}},
      {"background wrapping both ways",
       kLcdOn,
       200,
       150,
       0,
       0,
       TileMap::background,
       {{200, 150, 56, 106}, {0, 150, 104, 106}, {200, 0, 56, 38}, {0, 0, 104, 38}}},
      {"background off", kLcdcDisplayOn, 0, 0, 0, 0, TileMap::background, {}},
      {"LCD off", kLcdcBackgroundOn | kLcdcWindowOn, 0, 0, 7, 0, TileMap::window, {}},
      {"window over the whole screen", kLcdOn | kLcdcWindowOn, 0, 0, 7, 0, TileMap::window, {{0, 0, 160, 144}}},
      {"window in the lower right", kLcdOn | kLcdcWindowOn, 0, 0, 87, 100, TileMap::window, {{0, 0, 80, 44}}},
      {"window past the left edge", kLcdOn | kLcdcWindowOn, 0, 0, 3, 40, TileMap::window, {{4, 0, 160, 104}}},
      {"window right of the screen", kLcdOn | kLcdcWindowOn, 0, 0, 167, 0, TileMap::window, {}},
      {"window below the screen", kLcdOn | kLcdcWindowOn, 0, 0, 7, 144, TileMap::window, {}},
      {"window switched off", kLcdOn, 0, 0, 7, 0, TileMap::window, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto snapshot = MakeSnapshot();
    snapshot->lcdc = c.lcdc;
    snapshot->scx = c.scx;
    snapshot->scy = c.scy;
    snapshot->wx = c.wx;
    snapshot->wy = c.wy;
    EXPECT_EQ(VisibleMapArea(*snapshot, c.map), c.rects);
  }
}

TEST(InspectorTexts, TileNumbersInTheScriptsTwoForms) {
  EXPECT_EQ(TileNumberText(5), "5");
  EXPECT_EQ(TileNumberText(127), "127");
  EXPECT_EQ(TileNumberText(128), "128 (+0)");
  EXPECT_EQ(TileNumberText(383), "383 (+255)");
}

TEST(InspectorTexts, TileHoverAndTheLinesItCopies) {
  auto snapshot = MakeSnapshot();
  snapshot->colors.tile_palette[137] = 4;
  snapshot->colors.tile_custom[137] = 12;
  snapshot->colors.crc_tiles[137 / 8] |= 1 << (137 % 8);
  for (int byte = 0; byte < kTileBytes; ++byte)
    snapshot->vram[137 * kTileBytes + byte] = static_cast<uint8_t>(byte * 17);
  const std::string data = "0011 2233 4455 6677 8899 aabb ccdd eeff";
  EXPECT_EQ(DescribeTile(*snapshot, 137, 3),
            "Tile 137 (+9): palette 4, custom tile 12, in crc_tiles, on screen 3 times, data " + data);
  EXPECT_EQ(DescribeTile(*snapshot, 136, 1),
            "Tile 136 (+8): palette 0, no custom tile, not in crc_tiles, on screen 1 time, data "
            "0000 0000 0000 0000 0000 0000 0000 0000");
  EXPECT_EQ(AddTileRuleLine(*snapshot, 137), "addtilerule 137, 4");
  EXPECT_EQ(tile_data_rule_line(*snapshot, 137), "addtiledatarule \"" + data + "\", 4")
      << "the tile's own picture, not its custom tile's";
}

TEST(InspectorTexts, ScreenPointsAndMapCellsNameTheirLayer) {
  EXPECT_EQ(DescribeScreenPoint({140, ScreenLayer::sprite, 7, 3}, 12, 34),
            "(12, 34): tile 140 (+12), sprite 7, palette 3");
  EXPECT_EQ(DescribeScreenPoint({2, ScreenLayer::window, -1, 1}, 0, 143), "(0, 143): tile 2, window, palette 1");
  EXPECT_EQ(DescribeScreenPoint({kNoTile, ScreenLayer::background, -1, 0}, 5, 5), "(5, 5): nothing drawn");

  auto snapshot = MakeSnapshot();
  snapshot->lcdc = kLcdOn;
  snapshot->vram[kMapLow + 3 * kMapWidth + 4] = 0xFF;  // signed: tile 255
  snapshot->colors.tile_palette[255] = 6;
  EXPECT_EQ(DescribeMapCell(*snapshot, TileMap::background, 4, 3), "Background map (4, 3): tile 255 (+127), palette 6");
}

TEST(PalettesInUse, EveryPaletteSomeTileIsDrawnWith) {
  auto snapshot = MakeSnapshot();
  EXPECT_EQ(PalettesInUse(snapshot->colors), std::vector<int>{0});
  snapshot->colors.tile_palette[3] = 7;
  snapshot->colors.tile_palette[300] = 2;
  EXPECT_EQ(PalettesInUse(snapshot->colors), (std::vector<int>{0, 2, 7}));
  snapshot->colors.tile_palette.fill(255);
  EXPECT_EQ(PalettesInUse(snapshot->colors), std::vector<int>{255});
  snapshot->colors.sprite_palette[1][4] = 9;
  snapshot->colors.screen_palette[359] = 8;
  EXPECT_EQ(PalettesInUse(snapshot->colors), (std::vector<int>{8, 9, 255})) << "sprite and screen rules too";
}

}  // namespace
}  // namespace vantor
