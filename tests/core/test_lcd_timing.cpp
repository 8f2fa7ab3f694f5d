// The LCD mode state machine.
#include <gtest/gtest.h>

#include "core/bus/io.h"
#include "core/lcd/lcd.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint8_t kModeMask = 0x03;

class LcdTest : public ::testing::Test {
 protected:
  LcdTest() {
    m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
    m->mem.io[kLcdc] = 0x91;
  }
  uint8_t mode() const { return m->mem.io[kStat] & kModeMask; }
  // Steps four clocks at a time until LY becomes the given line.
  void run_to_line(int ly) {
    for (int guard = 0; guard < 2 * kFrameClocks; ++guard) {
      const uint8_t before = m->mem.io[kLy];
      test::lcd_clocks(*m, 4);
      if (m->mem.io[kLy] == ly && before != ly) return;
    }
    FAIL() << "line " << ly << " never began";
  }
  std::unique_ptr<Machine> m = std::make_unique<Machine>();
};

TEST_F(LcdTest, OvershootCarriesIntoTheNextMode) {
  m->mem.io[kStat] = 2;
  m->lcd.lcd_counter = 10;
  test::lcd_clocks(*m, 14);
  EXPECT_EQ(mode(), 3);
  EXPECT_EQ(m->lcd.lcd_counter, 168);
}

TEST_F(LcdTest, AFrameIs70224ClocksAndEndsAfterLine143Transfer) {
  run_to_line(0);
  int clocks = 0;
  m->lcd.frame_done = 0;
  while (m->lcd.frame_done == 0) {
    test::lcd_clocks(*m, 4);
    clocks += 4;
  }
  EXPECT_EQ(clocks, 143 * kLineClocks + kOamSearchClocks + kTransferClocks);
  EXPECT_EQ(m->mem.io[kLy], 143);
  EXPECT_EQ(mode(), 0);
  m->lcd.frame_done = 0;
  clocks = 0;
  while (m->lcd.frame_done == 0) {
    test::lcd_clocks(*m, 4);
    clocks += 4;
  }
  EXPECT_EQ(clocks, 70224);  // 154 lines of 456 clocks
}

TEST_F(LcdTest, LyNeverShows255AndStaysBelow154) {
  for (int i = 0; i < 2 * kFrameClocks / 8; ++i) {
    test::lcd_clocks(*m, 8);
    ASSERT_LT(m->mem.io[kLy], 154);
  }
  // A single huge step across the end of V-blank lands on line 0 too.
  run_to_line(153);
  test::lcd_clocks(*m, kLineClocks + 4);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(mode(), 2);
}

TEST_F(LcdTest, VblankInterruptAtLine144OnlyWhileOn) {
  run_to_line(143);
  m->mem.io[kIf] = 0;
  run_to_line(0);
  EXPECT_EQ(m->mem.io[kIf] & kIntVblank, kIntVblank);

  m->mem.io[kLcdc] = 0x11;
  m->mem.io[kIf] = 0;
  run_to_line(0);
  run_to_line(0);
  EXPECT_EQ(m->mem.io[kIf], 0);
  EXPECT_EQ(m->mem.io[kStat] & kStatCoincidence, 0);
}

// The LCD counts the window's lines at the end of each visible line's
// transfer, whether or not the frame is drawn (lcd_clocks draws nothing), so
// the count never depends on which frames were shown.
TEST_F(LcdTest, TheWindowCountsItsLinesInFramesThatAreNotDrawn) {
  struct Case {
    const char* name;
    EmulationProfile profile;
    uint8_t wx;
    uint8_t wy_from_line_20;
    int count_at_line_50;
  };
  const Case cases[] = {
      {"from WY down", EmulationProfile::kSpecified, 7, 10, 40},
      {"the console's likewise", EmulationProfile::kHardware, 7, 10, 40},
      {"WY moved below: the lines above it are not the window's", EmulationProfile::kSpecified, 7, 200, 10},
      {"the console keeps the window once WY has matched", EmulationProfile::kHardware, 7, 200, 40},
      {"right of the screen: no line shows it", EmulationProfile::kSpecified, 167, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m->profile = c.profile;
    m->mem.io[kLcdc] = 0x91 | kLcdcWindowOn;
    m->mem.io[kWx] = c.wx;
    m->mem.io[kWy] = 10;
    run_to_line(1);
    EXPECT_EQ(m->lcd.window_line, 0) << "each frame counts from the top";
    run_to_line(20);
    m->mem.io[kWy] = c.wy_from_line_20;
    run_to_line(50);
    EXPECT_EQ(m->lcd.window_line, c.count_at_line_50);
  }
}

struct LycCase {
  uint8_t lyc;
  bool requested;
};

TEST_F(LcdTest, LycComparisonAtTheStartOfLines0To144) {
  const LycCase cases[] = {{0, true}, {20, true}, {143, true}, {144, true}, {150, false}, {255, false}};
  for (const LycCase& c : cases) {
    m->mem.io[kLyc] = c.lyc;
    run_to_line(1);
    m->mem.io[kIf] = 0;
    bool seen = false;
    for (int i = 0; i < kFrameClocks / 4; ++i) {
      test::lcd_clocks(*m, 4);
      const bool coincidence = (m->mem.io[kStat] & kStatCoincidence) != 0;
      // Lines 145-153 make no comparison, so a match at 144 stays shown.
      if (coincidence && c.lyc < 144) {
        EXPECT_EQ(m->mem.io[kLy], c.lyc);
      }
      seen |= coincidence;
    }
    EXPECT_EQ(seen, c.requested) << int(c.lyc);
    EXPECT_EQ((m->mem.io[kIf] & kIntLcdStat) != 0, c.requested) << int(c.lyc);
  }
}

TEST_F(LcdTest, Lyc144RequestsBothInterruptsOnTheSameStep) {
  m->mem.io[kLyc] = 144;
  run_to_line(143);
  m->mem.io[kIf] = 0;
  while (m->mem.io[kLy] != 144) test::lcd_clocks(*m, 4);
  EXPECT_EQ(m->mem.io[kIf] & (kIntVblank | kIntLcdStat), kIntVblank | kIntLcdStat);
  EXPECT_NE(m->mem.io[kStat] & kStatCoincidence, 0);
}

TEST_F(LcdTest, SwitchingOnDuringVblankKeepsTheVblankLinesGoing) {
  run_to_line(143);
  while (m->mem.io[kLy] != 146) test::lcd_clocks(*m, 4);
  m->mem.io[kLcdc] = 0x11;
  io_write(*m, kLcdc, 0x91);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(mode(), 1);
  m->lcd.frame_done = 0;
  int lines_seen = 0;
  uint8_t last = 0;
  while (mode() == 1) {
    test::lcd_clocks(*m, 4);
    if (mode() == 1 && m->mem.io[kLy] != last) {
      EXPECT_EQ(m->mem.io[kLy], last + 1);
      last = m->mem.io[kLy];
      ++lines_seen;
    }
  }
  EXPECT_EQ(m->lcd.frame_done, 0);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(lines_seen, 153);
}

}  // namespace
}  // namespace vantor
