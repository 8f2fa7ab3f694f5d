// The tile sheet of --tiles: each tile in its palette and custom tile, the
// checksum tiles outlined, the shown tiles marked, numbers in the margins.
#include "video/tile_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scene.h"
#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

// The colour of the sheet at the middle of pixel (x, y) of the tile.
uint32_t tile_pixel(const TileSheet& sheet, int tile, int x, int y) {
  const SheetPoint origin = tile_sheet_origin(tile);
  return sheet.at(origin.x + x * kSheetScale + kSheetScale / 2, origin.y + y * kSheetScale + kSheetScale / 2);
}

// Scene gives every tile n palette n, with colour s of palette p colour_of(p, s).
// The sheet shows shades as the screen does, so an author picks colours by what they see.
TEST(TileSheet, DrawsEachColourNumberInItsShadeByBgpOfTheTilesPalette) {
  Scene scene;
  scene.set_tile_row(5, 0, "01230000");
  scene.set_tile_row(6, 7, "00003210");
  scene.set_custom_tile_row(2, 0, "33221100");
  set_tile_custom(scene.colors(), 6, 2);  // tile 6 drawn as custom tile 2
  scene.reg(kBgp) = 0x1B;                 // colour number n has shade 3 - n, as on the screen
  const TileSheet sheet = draw_tile_sheet(scene.machine(), scene.colors(), TileSet());
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(tile_pixel(sheet, 5, x, 0), colour_of(5, x < 4 ? 3 - x : 3)) << x;
    EXPECT_EQ(tile_pixel(sheet, 6, x, 0), colour_of(6, x / 2)) << x;
    EXPECT_EQ(tile_pixel(sheet, 6, x, 7), colour_of(6, 3)) << "VRAM under a custom tile shows through at " << x;
  }
  EXPECT_EQ(tile_pixel(sheet, 383, 7, 7), colour_of(383 % 256, 3));
}

// A dark scene (BGP 0xFF) shows every colour number in shade 3, blank
// tiles included; as stored, colour number n is drawn in shade n.
TEST(TileSheet, AsStoredDrawsEachColourNumberInItsOwnShade) {
  Scene scene;
  scene.set_tile_row(5, 0, "01230000");
  scene.reg(kBgp) = 0xFF;
  const TileSheet by_bgp = draw_tile_sheet(scene.machine(), scene.colors(), TileSet(), SheetShades::kByBgp);
  const TileSheet as_stored = draw_tile_sheet(scene.machine(), scene.colors(), TileSet(), SheetShades::kAsStored);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(tile_pixel(by_bgp, 5, x, 0), colour_of(5, 3)) << x;
    EXPECT_EQ(tile_pixel(as_stored, 5, x, 0), colour_of(5, x < 4 ? x : 0)) << x;
  }
}

TEST(TileSheet, OutlinesChecksumTilesAndMarksShownOnes) {
  Scene scene;
  scene.colors().crc_tiles[7 / 8] |= 1 << (7 % 8);
  scene.colors().crc_tiles[383 / 8] |= 1 << (383 % 8);
  TileSet shown;
  shown.set(9);
  shown.set(383);
  const TileSheet sheet = draw_tile_sheet(scene.machine(), scene.colors(), shown);
  auto ring = [&sheet](int tile) {
    const SheetPoint o = tile_sheet_origin(tile);
    return std::set<uint32_t>{sheet.at(o.x - 1, o.y - 1), sheet.at(o.x + kSheetTileSize, o.y + 5),
                              sheet.at(o.x + 5, o.y + kSheetTileSize + 1), sheet.at(o.x - kSheetOutline, o.y + 9)};
  };
  auto mark = [&sheet](int tile) {
    const SheetPoint o = tile_sheet_origin(tile);
    const int mark_top = o.y + kSheetTileSize + kSheetOutline;
    return std::set<uint32_t>{sheet.at(o.x, mark_top),
                              sheet.at(o.x + kSheetTileSize - 1, mark_top + kSheetMarkHeight - 1)};
  };
  const std::set<uint32_t> background = {kSheetBackground};
  EXPECT_EQ(ring(7), std::set<uint32_t>{kSheetChecksumOutline});
  EXPECT_EQ(ring(383), std::set<uint32_t>{kSheetChecksumOutline});
  EXPECT_EQ(ring(8), background);
  EXPECT_EQ(mark(9), std::set<uint32_t>{kSheetShownMark});
  EXPECT_EQ(mark(383), std::set<uint32_t>{kSheetShownMark});
  EXPECT_EQ(mark(7), background);
}

// Every row of sixteen tiles has its own number left of it.
TEST(TileSheet, NumbersEveryRowInTheMargin) {
  Scene scene;
  const TileSheet sheet = draw_tile_sheet(scene.machine(), scene.colors(), TileSet());
  std::set<std::vector<uint32_t>> labels;
  for (int first = 0; first < kTileCount; first += kSheetColumns) {
    const SheetPoint origin = tile_sheet_origin(first);
    std::vector<uint32_t> margin;
    for (int y = origin.y; y < origin.y + kSheetTileSize; ++y) {
      for (int x = 0; x < origin.x - kSheetOutline; ++x) margin.push_back(sheet.at(x, y));
    }
    EXPECT_NE(std::count(margin.begin(), margin.end(), kSheetLabel), 0) << "row of tile " << first;
    labels.insert(margin);
  }
  EXPECT_EQ(labels.size(), static_cast<size_t>(kTileCount / kSheetColumns));
}

TEST(TileSheet, CliWritesTheSheetAndListsTheTilesShown) {
  TempDir dir;
  RomSpec spec;
  spec.code = {0x18, 0xFE};  // spins with the power-on LCDC: background of map entry 0
  write_file(dir.file("spin.gb"), make_rom(spec));
  const std::string rom = shell_quote(dir.file("spin.gb"));
  const CliResult run = run_cli("--frames 2 --tiles " + shell_quote(dir.file("tiles.png")) + " " + rom);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(without_info_lines(run.out), "tiles shown: 0\n");
  const RgbPicture picture = read_png(dir.file("tiles.png"));
  Scene scene;
  const TileSheet expected = draw_tile_sheet(scene.machine(), scene.colors(), TileSet());
  ASSERT_EQ(picture.width, static_cast<uint32_t>(expected.width));
  ASSERT_EQ(picture.height, static_cast<uint32_t>(expected.height));
  // The file holds the sheet of this run: tile 0, the one shown, is marked
  // beneath and tile 1 is not.
  auto mark_colour = [&picture](int tile) {
    const SheetPoint o = tile_sheet_origin(tile);
    const uint8_t* pixel = picture.at(o.x, o.y + kSheetTileSize + kSheetOutline);
    return static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
  };
  EXPECT_EQ(mark_colour(0), kSheetShownMark);
  EXPECT_EQ(mark_colour(1), kSheetBackground);

  const CliResult alone = run_cli("--frames 1 --raw-shades " + rom);
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--raw-shades goes with --tiles"), std::string::npos) << alone.err;

  const std::string unwritable = dir.file("missing").string() + "/tiles.png";
  const CliResult failed = run_cli("--frames 1 --tiles " + shell_quote(unwritable) + " " + rom);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("cannot write " + unwritable), std::string::npos) << failed.err;
}

// A game that darkens its screen through BGP: the sheet drawn as the screen
// shows it is dark all over, --raw-shades shows the blank tile blank.
TEST(TileSheet, CliRawShadesDrawsTheColourNumbersAsStored) {
  TempDir dir;
  RomSpec spec;
  spec.code = {0x3E, 0xFF, 0xE0, 0x47, 0x18, 0xFE};  // LD A,0xFF; LDH (BGP),A; JR -2
  write_file(dir.file("dark.gb"), make_rom(spec));
  const std::string rom = shell_quote(dir.file("dark.gb"));
  const struct {
    const char* options;
    uint32_t blank;
  } cases[] = {{"", default_palette[3]}, {"--raw-shades ", default_palette[0]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const CliResult run =
        run_cli(std::string("--frames 2 ") + c.options + "--tiles " + shell_quote(dir.file("tiles.png")) + " " + rom);
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbPicture picture = read_png(dir.file("tiles.png"));
    const SheetPoint origin = tile_sheet_origin(1);
    const uint8_t* pixel = picture.at(origin.x + 1, origin.y + 1);
    EXPECT_EQ(static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]), c.blank);
  }
}

}  // namespace
}  // namespace vantor::test
