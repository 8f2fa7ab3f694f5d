// The hardware profile's lines: ten sprites at most, priority by X, the
// background-priority bit of the winning sprite, and the window's WY rule.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/bus/io.h"
#include "core/lcd/lcd.h"
#include "core/lcd/lcd_transfer.h"
#include "scene.h"
#include "support/bare_machine.h"

namespace vantor::test {
namespace {

constexpr uint8_t kFirstSpriteTile = 0x20;
constexpr uint8_t kTopLine = 16;  // sprite Y of a sprite whose row 0 is on line 0

Scene scene_for(EmulationProfile profile) {
  Scene scene;
  scene.machine().profile = profile;
  scene.fill_map(kMapLow, 1);
  for (int tile = kFirstSpriteTile; tile < kFirstSpriteTile + 12; ++tile) scene.fill_tile(tile, "11111111");
  return scene;
}

// The sprite tiles (their palettes) that line 0 shows.
std::set<int> sprites_on_line_0(const Scene& scene) {
  std::set<int> tiles;
  for (int x = 0; x < kScreenWidth; ++x) {
    const int palette = scene.pixel(x, 0).palette;
    if (palette >= kFirstSpriteTile) tiles.insert(palette);
  }
  return tiles;
}

std::set<int> tile_range(int first, int last) {
  std::set<int> tiles;
  for (int tile = first; tile <= last; ++tile) tiles.insert(kFirstSpriteTile + tile);
  return tiles;
}

struct LimitCase {
  const char* name;
  uint8_t entry0_y, entry0_x;  // entries 1-11 cross line 0 side by side
  std::set<int> hardware, specified;
};

TEST(ConsoleSprites, TenPerLineInOamOrderCountingThoseOffTheEdges) {
  const LimitCase cases[] = {
      {"AllOnScreen", kTopLine, 8, tile_range(0, 9), tile_range(0, 11)},
      {"FirstOffTheLeftEdgeStillCounts", kTopLine, 0, tile_range(1, 9), tile_range(1, 11)},
      {"FirstPastTheRightEdgeStillCounts", kTopLine, 168, tile_range(1, 9), tile_range(1, 11)},
      {"FirstOnAnotherLineDoesNot", 40, 8, tile_range(1, 10), tile_range(1, 11)},
  };
  for (const LimitCase& c : cases) {
    for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
      Scene scene = scene_for(profile);
      scene.set_sprite(0, c.entry0_y, c.entry0_x, kFirstSpriteTile);
      for (int entry = 1; entry < 12; ++entry) {
        scene.set_sprite(entry, kTopLine, static_cast<uint8_t>(8 + 12 * entry), kFirstSpriteTile + entry);
      }
      scene.render(0);
      const bool hardware = profile == EmulationProfile::kHardware;
      EXPECT_EQ(sprites_on_line_0(scene), hardware ? c.hardware : c.specified) << c.name << " hardware " << hardware;
    }
  }
}

// The entries the line's OAM search read while OAM DMA held OAM are off the
// line, and leave their places among the ten to later entries.
TEST(ConsoleSprites, EntriesTheSearchReadDuringATransferAreNotOnTheLine) {
  const struct {
    OamSearchHidden hidden;
    std::set<int> shown;
  } cases[] = {
      {{0, kOamEntries}, tile_range(0, 9)}, {{2, kOamEntries}, tile_range(2, 11)}, {{0, 6}, tile_range(0, 5)},
      {{3, 5}, tile_range(3, 4)},           {{kOamEntries, kOamEntries}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hidden.below) << " " << int(c.hidden.from));
    Scene scene = scene_for(EmulationProfile::kHardware);
    for (int entry = 0; entry < 12; ++entry) {
      scene.set_sprite(entry, kTopLine, static_cast<uint8_t>(8 + 12 * entry), kFirstSpriteTile + entry);
    }
    scene.machine().lcd.hw.search_hidden = c.hidden;
    scene.render(0);
    EXPECT_EQ(sprites_on_line_0(scene), c.shown);
  }
}

struct OverlapCase {
  const char* name;
  uint8_t x0, x1;           // entries 0 and 1, overlapping at screen column 12
  int hardware, specified;  // the tile shown there
};

TEST(ConsoleSprites, TheLowerXWinsThenTheLowerEntry) {
  const OverlapCase cases[] = {
      {"LowerXOnTheHigherEntry", 20, 16, kFirstSpriteTile + 1, kFirstSpriteTile},
      {"LowerXOnTheLowerEntry", 16, 20, kFirstSpriteTile, kFirstSpriteTile},
      {"SameX", 20, 20, kFirstSpriteTile, kFirstSpriteTile},
  };
  for (const OverlapCase& c : cases) {
    for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
      Scene scene = scene_for(profile);
      scene.set_sprite(0, kTopLine, c.x0, kFirstSpriteTile);
      scene.set_sprite(1, kTopLine, c.x1, kFirstSpriteTile + 1);
      scene.render(0);
      const bool hardware = profile == EmulationProfile::kHardware;
      EXPECT_EQ(scene.pixel(12, 0).palette, hardware ? c.hardware : c.specified) << c.name << " hardware " << hardware;
    }
  }
}

// A transparent pixel of the winner lets the sprite under it show.
TEST(ConsoleSprites, TheWinnersColourZeroShowsTheNextSprite) {
  Scene scene = scene_for(EmulationProfile::kHardware);
  scene.fill_tile(kFirstSpriteTile + 1, "11110000");
  scene.set_sprite(0, kTopLine, 12, kFirstSpriteTile);
  scene.set_sprite(1, kTopLine, 8, kFirstSpriteTile + 1);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 0, 12), "21:1 21:1 21:1 21:1 20:1 20:1 20:1 20:1 20:1 20:1 20:1 20:1");
}

// Entry 0 (screen 0-7, behind the background) wins over entry 1 (screen
// 4-11, in front) by its lower X. Where the background has colours 1-3
// (screen 4-7 of each tile), the console shows the background there: the
// winning sprite hides the front one although itself hidden.
TEST(ConsoleSprites, TheWinnersBackgroundPriorityDecides) {
  for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
    Scene scene = scene_for(profile);
    scene.fill_tile(1, "00002222");
    scene.set_sprite(0, kTopLine, 8, kFirstSpriteTile, kSpriteBehind);
    scene.set_sprite(1, kTopLine, 12, kFirstSpriteTile + 1);
    scene.render(0);
    const bool hardware = profile == EmulationProfile::kHardware;
    EXPECT_EQ(scene.describe(0, 0, 12), hardware ? "20:1 20:1 20:1 20:1 01:2 01:2 01:2 01:2 21:1 21:1 21:1 21:1"
                                                 : "20:1 20:1 20:1 20:1 21:1 21:1 21:1 21:1 21:1 21:1 21:1 21:1")
        << "hardware " << hardware;
  }
}

TEST(ConsoleSprites, WithoutBackgroundNeitherWindowNorBackgroundShowAndSpritesLieOnTop) {
  Scene scene = scene_for(EmulationProfile::kHardware);
  scene.fill_tile(1, "22222222");
  scene.fill_tile(2, "33333333");
  scene.fill_map(kMapHigh, 2);
  scene.reg(kLcdc) = static_cast<uint8_t>((scene.reg(kLcdc) & ~kLcdcBackgroundOn) | kLcdcWindowOn | kLcdcWindowMapHigh);
  scene.reg(kWx) = 7;
  scene.set_sprite(0, kTopLine, 8, kFirstSpriteTile, kSpriteBehind);
  scene.render(0);
  EXPECT_EQ(scene.describe(0, 6, 4), "20:1 20:1 00:0 00:0");
  EXPECT_EQ(scene.machine().lcd.window_line, 0) << "the window did not count a line";
}

// Background tile 1 everywhere, window tile 2 everywhere from screen x 0.
Scene window_scene(EmulationProfile profile) {
  Scene scene = scene_for(profile);
  scene.fill_tile(1, "11111111");
  scene.fill_tile(2, "22222222");
  scene.fill_map(kMapHigh, 2);
  scene.reg(kLcdc) |= kLcdcWindowOn | kLcdcWindowMapHigh;
  scene.reg(kWx) = 7;
  return scene;
}

std::vector<int> window_lines(const Scene& scene, int last) {
  std::vector<int> lines;
  for (int y = 0; y <= last; ++y) {
    if (scene.pixel(0, y).palette == 2) lines.push_back(y);
  }
  return lines;
}

std::vector<int> lines(int first, int last) {
  std::vector<int> result;
  for (int y = first; y <= last; ++y) result.push_back(y);
  return result;
}

struct WyCase {
  const char* name;
  uint8_t wy_before, wy_after;  // WY for lines 0-9, then for lines 10-20
  std::vector<int> hardware, specified;
};

TEST(ConsoleWindow, StartsWhereLyEqualsWyAndStaysForTheFrame) {
  const WyCase cases[] = {
      {"WyMovedDownAfterTheWindowBegan", 5, 50, lines(5, 20), lines(5, 9)},
      {"WyMovedAboveTheCurrentLine", 200, 3, {}, lines(10, 20)},
      {"Unchanged", 8, 8, lines(8, 20), lines(8, 20)},
  };
  for (const WyCase& c : cases) {
    for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
      Scene scene = window_scene(profile);
      scene.reg(kWy) = c.wy_before;
      scene.render_lines(0, 9);
      scene.reg(kWy) = c.wy_after;
      scene.render_lines(10, 20);
      const bool hardware = profile == EmulationProfile::kHardware;
      EXPECT_EQ(window_lines(scene, 20), hardware ? c.hardware : c.specified) << c.name << " hardware " << hardware;
    }
  }
}

// At WX 0 the console's window also takes the pixels that SCX's fine scroll
// drops, so it sits SCX mod 8 further left; WX 1-6 only cut off 7 - WX.
TEST(ConsoleWindow, AtWx0TheFineScrollMovesTheWindowLeft) {
  struct Case {
    EmulationProfile profile;
    uint8_t wx, scx;
    std::vector<int> columns_of_second_tile;
  };
  const Case cases[] = {
      {EmulationProfile::kHardware, 0, 0, lines(1, 8)},  {EmulationProfile::kHardware, 0, 3, lines(0, 5)},
      {EmulationProfile::kHardware, 0, 7, lines(0, 1)},  {EmulationProfile::kHardware, 1, 7, lines(2, 9)},
      {EmulationProfile::kSpecified, 0, 7, lines(1, 8)},
  };
  for (const Case& c : cases) {
    Scene scene = window_scene(c.profile);
    for (int column = 0; column < 3; ++column) scene.set_map(kMapHigh, 0, column, static_cast<uint8_t>(5 + column));
    scene.reg(kWx) = c.wx;
    scene.reg(kScx) = c.scx;
    scene.render(0);
    EXPECT_EQ(scene.columns_of(0, 6), c.columns_of_second_tile)
        << "WX " << int(c.wx) << " SCX " << int(c.scx) << " hardware " << (c.profile == EmulationProfile::kHardware);
  }
}

// The hardware LCD at the first dot of a line's pixel transfer.
void run_to_transfer(Scene& scene) {
  const LcdState& lcd = scene.machine().lcd;
  while (lcd.hw.phase == LinePhase::kTransfer) scene.run_lcd(1);
  while (lcd.hw.phase != LinePhase::kTransfer) scene.run_lcd(1);
}

// Runs the LCD to the dot at which the transfer sends pixel x.
void run_to_pixel(Scene& scene, int x) {
  const LcdState& lcd = scene.machine().lcd;
  scene.run_lcd(transfer_pixel_dot(lcd.hw.transfer, x) - lcd_line_dot(lcd));
}

// Ends the line's transfer, which draws it.
uint8_t run_to_line_end(Scene& scene) {
  const uint8_t ly = scene.machine().mem.io[kLy];
  while (scene.machine().lcd.hw.phase == LinePhase::kTransfer) scene.run_lcd(1);
  return ly;
}

// WX written while a line's pixels are being sent: the console starts the
// window at the first pixel still to come that matches WX, and a window
// already started stays; a WX behind the pixels sent shows no window there.
TEST(ConsoleWindow, WxWrittenDuringTheTransferActsFromThePixelReached) {
  struct Case {
    const char* what;
    uint8_t wx_before;
    int written_at_pixel;
    uint8_t wx_after;
    int first_column;  // -1: no window on the line
  };
  const Case cases[] = {
      {"moved right, ahead of the pixels", 7 + 80, 40, 7 + 120, 120},
      {"moved after the window began", 7 + 80, 100, 7 + 120, 80},
      {"moved behind the pixels sent", 7 + 80, 40, 7 + 20, -1},
      {"brought in from past the edge", 200, 30, 7 + 60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene = window_scene(EmulationProfile::kHardware);
    Machine& m = scene.machine();
    scene.reg(kWy) = 1;  // the line the LCD transfers first
    scene.reg(kWx) = c.wx_before;
    run_to_transfer(scene);
    const uint8_t window_line = m.lcd.window_line;
    run_to_pixel(scene, c.written_at_pixel);
    io_write(m, kWx, c.wx_after);
    const uint8_t ly = run_to_line_end(scene);
    EXPECT_EQ(scene.columns_of(ly, 2), c.first_column < 0 ? std::vector<int>() : lines(c.first_column, 159));
    EXPECT_EQ(m.lcd.window_line - window_line, c.first_column < 0 ? 0 : 1);
  }
}

// Registers the pixels read, written while a line's pixels are sent, hold
// from the pixel being sent at that dot: the line is drawn pixel by pixel.
TEST(ConsoleLine, RegistersWrittenDuringTheTransferHoldFromThePixelBeingSent) {
  constexpr uint8_t kLcdcShown = kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn;
  struct Case {
    const char* what;
    IoOffset offset;
    uint8_t value;
    const char* pixels;  // 38-45, written at pixel 40; a sprite from 44 on
  };
  const Case cases[] = {
      {"BGP", kBgp, 0x1B, "01:1 01:1 01:2 01:2 01:2 01:2 20:1 20:1"},
      {"SCX: the new column's tiles, the old fine scroll", kScx, 8, "01:1 01:1 03:1 03:1 03:1 03:1 20:1 20:1"},
      {"SCY: the next map row's tiles", kScy, 8, "01:1 01:1 03:1 03:1 03:1 03:1 20:1 20:1"},
      {"LCDC bit 0: no background under the sprite", kLcdc, kLcdcShown & ~kLcdcBackgroundOn,
       "01:1 01:1 00:0 00:0 00:0 00:0 20:1 20:1"},
      {"LCDC bit 1: the sprite is not shown", kLcdc, kLcdcShown & ~kLcdcSpritesOn,
       "01:1 01:1 01:1 01:1 01:1 01:1 01:1 01:1"},
      {"OBP0", kObp0, 0x1B, "01:1 01:1 01:1 01:1 01:1 01:1 20:2 20:2"},
      {"LCDC bit 3: the high map, empty", kLcdc, kLcdcShown | kLcdcBackgroundMapHigh,
       "01:1 01:1 00:0 00:0 00:0 00:0 20:1 20:1"},
      {"LCDC bit 4: signed tiles, entry 1 an empty tile", kLcdc, kLcdcShown & ~kLcdcUnsignedTiles,
       "01:1 01:1 01:0 01:0 01:0 01:0 20:1 20:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene = scene_for(EmulationProfile::kHardware);
    scene.fill_tile(1, "11111111");
    scene.fill_tile(3, "11111111");
    scene.set_map(kMapLow, 0, 6, 3);
    scene.set_map(kMapLow, 1, 5, 3);
    scene.set_sprite(0, kTopLine, 8 + 44, kFirstSpriteTile);
    run_to_transfer(scene);
    run_to_pixel(scene, 40);
    io_write(scene.machine(), c.offset, c.value);
    const uint8_t ly = run_to_line_end(scene);
    EXPECT_EQ(scene.describe(ly, 38, 8), c.pixels);
  }
}

// The console does not show the frame in which the LCD is switched on: its
// lines come out blank, and the next frame shows the picture. The specified
// profile shows that frame.
TEST(ConsoleFrame, TheFrameTheLcdIsSwitchedOnInIsNotShown) {
  for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
    const bool hardware = profile == EmulationProfile::kHardware;
    SCOPED_TRACE(hardware ? "hardware" : "specified");
    Scene scene = scene_for(profile);
    scene.fill_tile(1, "11111111");
    Machine& m = scene.machine();
    const uint8_t lcdc = m.mem.io[kLcdc];
    io_write(m, kLcdc, lcdc & ~kLcdcDisplayOn);
    io_write(m, kLcdc, lcdc);
    for (const bool shown : {!hardware, true}) {
      m.lcd.frame_done = 0;
      while (m.lcd.frame_done == 0) scene.run_lcd(kClocksPerCycle);
      for (int y : {1, 72, kScreenHeight - 1}) EXPECT_EQ(scene.pixel(80, y) == (Pixel{1, 1}), shown) << "line " << y;
    }
  }
}

}  // namespace
}  // namespace vantor::test
