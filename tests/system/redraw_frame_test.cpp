// Drawing the picture without running the game, as for a state loaded while
// the game is paused or a moment rewound to: from video memory and the
// registers of now, it must match what running the frame draws; as the next
// frame, it draws each line with the registers the game gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/machine.h"
#include "persist/state.h"
#include "support/game_boy_fixture.h"
#include "support/split_sprites_cart.h"
#include "support/test_support.h"
#include "system/game_boy.h"
#include "system/next_frame.h"
#include "video/color_tables.h"

namespace vantor::test {
namespace {

constexpr uint32_t kSentinel = 0x12345678;

// Background of tile 0, a window from the middle of the screen down whose
// first map row is tile 1 and second tile 2 (so a window drawn from a row
// other than its first shows), and one sprite of tile 2.
void SetUpScreen(Machine& m) {
  std::fill_n(m.mem.vram.begin() + 1 * kTileBytes, kTileBytes, 0xFF);             // tile 1: colour 3
  for (int row = 0; row < 8; ++row) m.mem.vram[2 * kTileBytes + 2 * row] = 0xFF;  // tile 2: colour 1
  constexpr int kWindowMap = 0x1C00;
  std::fill_n(m.mem.vram.begin() + kWindowMap, 32, 1);
  std::fill_n(m.mem.vram.begin() + kWindowMap + 32, 32, 2);
  m.mem.oam[0] = 16 + 10;  // y
  m.mem.oam[1] = 8 + 20;   // x
  m.mem.oam[2] = 2;        // tile
  m.mem.io[kBgp] = 0xE4;
  m.mem.io[kObp0] = 0xE4;
  m.mem.io[kWy] = 72;
  m.mem.io[kWx] = 7 + 80;
  m.mem.io[kLcdc] =
      kLcdcDisplayOn | kLcdcWindowMapHigh | kLcdcWindowOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn;
}

std::vector<uint32_t> Frame(const Machine& m) {
  return {m.unsaved.frame_buffer.get(), m.unsaved.frame_buffer.get() + kFrameWidth * kFrameHeight};
}

TEST(RedrawFrame, DrawsWhatTheFrameDrewAndLeavesTheCountersAlone) {
  TempDir dir;
  RomSpec spin;
  spin.code = {0x18, 0xFE};  // JR -2
  auto game_boy = game_boy_with_rom(dir, spin);
  Machine& m = game_boy->machine;
  SetUpScreen(m);
  // The first frame after loading starts at line 1: the second is whole.
  run_frame(*game_boy, true);
  run_frame(*game_boy, true);
  const std::vector<uint32_t> drawn = Frame(m);
  ASSERT_NE(drawn[72 * kFrameWidth + kScreenLeft + 100], drawn[kScreenLeft]) << "the fixture shows no window";

  std::fill_n(m.unsaved.frame_buffer.get(), kFrameWidth * kFrameHeight, kSentinel);
  m.mem.io[kLy] = 150;
  m.lcd.window_line = 40;
  redraw_frame(*game_boy);

  const std::vector<uint32_t> redrawn = Frame(m);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = kScreenLeft; x < kScreenLeft + kScreenWidth; ++x) {
      ASSERT_EQ(redrawn[y * kFrameWidth + x], drawn[y * kFrameWidth + x]) << "pixel " << x - kScreenLeft << "," << y;
    }
  }
  EXPECT_EQ(m.mem.io[kLy], 150);
  EXPECT_EQ(m.lcd.window_line, 40);
}

TEST(RedrawFrame, DoesNothingWithoutAGame) {
  GameBoy game_boy;
  redraw_frame(game_boy);
  draw_next_frame(game_boy);
  EXPECT_EQ(game_boy.machine.unsaved.frame_buffer, nullptr);
}

uint32_t Colour(const Machine& m, int x, int y) {
  return m.unsaved.frame_buffer[y * kFrameWidth + kScreenLeft + x] & 0xFFFFFF;
}

// Each frame of the cartridge ends with sprites off, as they are for its
// bottom lines: the registers of now draw none, the next frame draws those
// of the top lines, and the console stays where it was.
TEST(DrawNextFrame, DrawsEachLineWithTheRegistersTheGameGivesIt) {
  for (const EmulationProfile profile : {EmulationProfile::kSpecified, EmulationProfile::kHardware}) {
    SCOPED_TRACE(profile == EmulationProfile::kHardware ? "hardware profile" : "specified profile");
    TempDir dir;
    auto game_boy = game_boy_with_image(dir, make_split_sprites_cart(), "split.gb", profile);
    Machine& m = game_boy->machine;
    for (int frame = 0; frame < 3; ++frame) run_frame(*game_boy, true);
    ASSERT_EQ(Colour(m, kSplitSpriteX, kShownSpriteLine), default_palette[3]) << "the fixture shows its sprite";
    redraw_frame(*game_boy);
    ASSERT_EQ(Colour(m, kSplitSpriteX, kShownSpriteLine), default_palette[0]) << "the fixture proves nothing";

    const std::vector<uint8_t> state = state_encode(m);
    const int32_t lcd_counter = m.lcd.lcd_counter;
    const uint16_t pc = m.cpu.cpu_registers.pc;
    draw_next_frame(*game_boy);
    EXPECT_EQ(Colour(m, kSplitSpriteX, kShownSpriteLine), default_palette[3]);
    EXPECT_EQ(Colour(m, kSplitSpriteX, kHiddenSpriteLine), default_palette[0]);
    EXPECT_EQ(game_boy->lines.lcdc[kShownSpriteLine] & kLcdcSpritesOn, kLcdcSpritesOn) << "its lines noted";
    EXPECT_EQ(state_encode(m), state);
    EXPECT_EQ(m.lcd.lcd_counter, lcd_counter);
    EXPECT_EQ(m.cpu.cpu_registers.pc, pc);
  }
}

}  // namespace
}  // namespace vantor::test
