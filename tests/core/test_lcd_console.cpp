// The hardware profile's LCD status interrupt: LYC compared on every line and
// one interrupt line for all of STAT's conditions.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus/io.h"
#include "core/lcd/lcd.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

class ConsoleLcd : public ::testing::Test {
 protected:
  ConsoleLcd() {
    m->profile = EmulationProfile::kHardware;
    m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
    m->mem.io[kLcdc] = 0x91;
  }

  // Runs one whole frame from line 153 on, four clocks at a time, and lists
  // the lines on which the LCD status interrupt was requested (the request
  // is taken at once, as a game's handler would).
  std::vector<int> status_requests_over_a_frame() {
    while (m->mem.io[kLy] != 153) test::lcd_clocks(*m, 4);
    m->mem.io[kIf] = 0;
    std::vector<int> lines;
    for (int clocks = 0; clocks < kFrameClocks; clocks += 4) {
      test::lcd_clocks(*m, 4);
      if (m->mem.io[kIf] & kIntLcdStat) lines.push_back(m->mem.io[kLy]);
      m->mem.io[kIf] = 0;
    }
    return lines;
  }

  std::unique_ptr<Machine> m = std::make_unique<Machine>();
};

TEST_F(ConsoleLcd, LycIsComparedOnTheVblankLinesToo) {
  for (int lyc : {150, 153, 20}) {
    io_write(*m, kStat, kStatLycSelect);
    io_write(*m, kLyc, static_cast<uint8_t>(lyc));
    EXPECT_EQ(status_requests_over_a_frame(), std::vector<int>{lyc}) << lyc;
  }
}

// Line 153 shows LY 153 for its first machine cycle only, then 0 until line 0
// begins: a full line of 456 clocks, still in V-blank.
TEST_F(ConsoleLcd, LyReadsZeroForMostOfLine153) {
  while (m->mem.io[kLy] != 153) test::lcd_clocks(*m, 4);
  test::lcd_clocks(*m, 4);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(m->mem.io[kStat] & 0x03, 1) << "still V-blank";
  int clocks = 4;
  while ((m->mem.io[kStat] & 0x03) == 1) {
    test::lcd_clocks(*m, 4);
    clocks += 4;
  }
  EXPECT_EQ(clocks, kLineClocks);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(m->mem.io[kStat] & 0x03, 2) << "line 0's OAM search";
}

// LYC is compared with what LY reads: 153 matches for a cycle, and 0 matches
// from early in line 153 through line 0, with one request.
TEST_F(ConsoleLcd, LycMatchesWhatLyReadsOnLine153) {
  io_write(*m, kStat, kStatLycSelect);
  io_write(*m, kLyc, 153);
  while (m->mem.io[kLy] != 153) test::lcd_clocks(*m, 4);
  EXPECT_NE(m->mem.io[kStat] & kStatCoincidence, 0);
  test::lcd_clocks(*m, 4);
  EXPECT_EQ(m->mem.io[kStat] & kStatCoincidence, 0);

  io_write(*m, kLyc, 0);
  m->mem.io[kIf] = 0;
  EXPECT_EQ(status_requests_over_a_frame(), std::vector<int>{0});
  while (m->mem.io[kLy] != 153) test::lcd_clocks(*m, 4);
  m->mem.io[kIf] = 0;
  test::lcd_clocks(*m, 4);
  EXPECT_EQ(m->mem.io[kIf] & kIntLcdStat, kIntLcdStat) << "the match with 0 comes in line 153";
  EXPECT_EQ(m->mem.io[kStat] & 0x03, 1);
}

TEST_F(ConsoleLcd, TheSpecifiedRulesNeverMatchLine150) {
  m->profile = EmulationProfile::kSpecified;
  io_write(*m, kLyc, 150);
  EXPECT_EQ(status_requests_over_a_frame(), std::vector<int>{});
}

TEST_F(ConsoleLcd, ModeConditionsRequestOnlyWhereTheLineRises) {
  std::vector<int> every_visible_line(144);
  for (int line = 0; line < 144; ++line) every_visible_line[line] = line;

  io_write(*m, kStat, kStatHblankSelect);
  EXPECT_EQ(status_requests_over_a_frame(), every_visible_line);

  io_write(*m, kStat, kStatVblankSelect);
  EXPECT_EQ(status_requests_over_a_frame(), std::vector<int>{144}) << "the line stays high through V-blank";

  // OAM search begins every visible line, and V-blank raises it too.
  io_write(*m, kStat, kStatOamSelect);
  std::vector<int> oam_lines = every_visible_line;
  oam_lines.push_back(144);
  EXPECT_EQ(status_requests_over_a_frame(), oam_lines);

  // H-blank runs straight into the V-blank that keeps the line high.
  io_write(*m, kStat, kStatHblankSelect | kStatVblankSelect);
  std::vector<int> hblank_lines(every_visible_line.begin(), every_visible_line.end());
  EXPECT_EQ(status_requests_over_a_frame(), hblank_lines);

  // The match at line 50 begins as line 49's H-blank ends, so the line
  // never falls: neither the match nor line 50's own H-blank requests, and
  // line 51's H-blank is the next rise.
  io_write(*m, kLyc, 50);
  io_write(*m, kStat, kStatHblankSelect | kStatLycSelect);
  std::vector<int> with_match = every_visible_line;
  with_match.erase(with_match.begin() + 50);
  EXPECT_EQ(status_requests_over_a_frame(), with_match);
}

TEST_F(ConsoleLcd, WritingLycToTheCurrentLineRequestsAtOnce) {
  while (m->mem.io[kLy] != 60) test::lcd_clocks(*m, 4);
  io_write(*m, kStat, kStatLycSelect);
  m->mem.io[kIf] = 0;
  io_write(*m, kLyc, 60);
  EXPECT_NE(m->mem.io[kStat] & kStatCoincidence, 0);
  EXPECT_EQ(m->mem.io[kIf] & kIntLcdStat, kIntLcdStat);
  m->mem.io[kIf] = 0;
  io_write(*m, kStat, kStatLycSelect | kStatHblankSelect);
  EXPECT_EQ(m->mem.io[kIf] & kIntLcdStat, 0) << "the line was already high";
}

}  // namespace
}  // namespace vantor
