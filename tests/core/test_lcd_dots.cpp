// The hardware profile's LCD at the console's dots: the line after the
// switch-on, the length of the pixel transfer, STAT as the processor reads
// it, the STAT write's interrupt, the LCD switched off, and what OAM and
// video RAM allow at each dot. The cartridges are hand-assembled; the dots
// they expect are those the console shows (the mooneye ROMs measure them).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/io.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint16_t kResults = 0xC000;
constexpr uint16_t kStatVector = 0x0048;
constexpr uint8_t kLine = 0x42;

using Code = std::vector<uint8_t>;

Code operator+(Code first, const Code& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// LD A,value; LDH (offset),A
Code write_register(uint8_t offset, uint8_t value) { return {0x3E, value, 0xE0, offset}; }
// LDH A,(LY); CP line; JR NZ,-6
Code wait_line(uint8_t line) { return {0xF0, kLy, 0xFE, line, 0x20, 0xFA}; }
// LDH A,(STAT); AND 3; CP mode; JR NZ,-8
Code wait_mode(uint8_t mode) { return {0xF0, kStat, 0xE6, 0x03, 0xFE, mode, 0x20, 0xF8}; }
Code nops(int count) { return Code(static_cast<size_t>(count), 0x00); }
// LDH A,(offset); LD (address),A: the read on the LDH's third machine cycle.
Code read_into(uint8_t offset, uint16_t address) {
  return {0xF0, offset, 0xEA, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
}
const Code kStop = {0x18, 0xFE};                                // JR -2
const Code kLcdOff = {0xAF, 0xE0, kLcdc};                       // XOR A; LDH (LCDC),A
const Code kClearIf = {0xAF, 0xE0, kIf};                        // XOR A; LDH (IF),A
const Code kHaltForInterrupt = {0xFB, 0x76, 0x00, 0x18, 0xFE};  // EI; HALT; NOP; JR -2

void run_frames(Machine& m, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    m.lcd.frame_done = 0;
    run_steps(m, false, 2 * kFrameClocks);
  }
}

// A cartridge of entry code and a STAT interrupt handler, run by the
// hardware profile for a few frames from power-on.
std::unique_ptr<Machine> run_cartridge(const Code& entry, const Code& stat_handler = kStop) {
  test::RomSpec spec;
  spec.code = entry;
  std::vector<uint8_t> image = test::make_rom(spec);
  std::copy(stat_handler.begin(), stat_handler.end(), image.begin() + kStatVector);
  auto m = test::machine_with_image(image, nullptr, EmulationProfile::kHardware);
  run_frames(*m, 4);
  return m;
}

uint8_t result(const Machine& m, int index = 0) { return m.mem.wram[kResults - 0xC000 + index]; }

// ---- The line after the switch-on --------------------------------------------

struct SwitchOnCase {
  int dot;  // after the LCDC write, at the processor's read
  uint8_t ly, stat_lyc0, stat_lyc1;
};

// Line 0 starts four dots in and shows mode 0 until its transfer at dot 80
// (STAT shows it four dots late where it falls on the read's clock); line 1
// begins 452 dots after the write with LY=LYC false for a cycle, and OAM
// search, transfer and H-blank then come at their usual dots.
TEST(LcdSwitchOn, LineZeroIsShortAndStartsInModeZero) {
  const SwitchOnCase cases[] = {
      {76, 0, 0x84, 0x80},  {80, 0, 0x87, 0x83},  {248, 0, 0x87, 0x83}, {252, 0, 0x84, 0x80},
      {448, 0, 0x84, 0x80}, {452, 1, 0x80, 0x80}, {456, 1, 0x82, 0x86}, {532, 1, 0x82, 0x86},
      {536, 1, 0x83, 0x87}, {704, 1, 0x83, 0x87}, {708, 1, 0x80, 0x84},
  };
  for (const SwitchOnCase& c : cases) {
    for (uint8_t lyc : {0, 1}) {
      for (uint8_t offset : {kLy, kStat}) {
        SCOPED_TRACE("dot " + std::to_string(c.dot) + " LYC " + std::to_string(lyc) + " offset " +
                     std::to_string(offset));
        const int nop_count = (c.dot - 12) / 4;  // the LDH reads 12 dots after its first nop's start
        const auto m =
            run_cartridge(Code{0xF3} + write_register(kLyc, lyc) + wait_line(144) + kLcdOff +
                          write_register(kLcdc, 0x81) + nops(nop_count) + read_into(offset, kResults) + kStop);
        const uint8_t expected = offset == kLy ? c.ly : (lyc == 0 ? c.stat_lyc0 : c.stat_lyc1);
        EXPECT_EQ(result(*m), expected);
      }
    }
  }
}

// ---- The pixel transfer's length ------------------------------------------------

struct Sprite {
  uint8_t x;
  uint8_t y = kLine + 16;  // row 0 on the line
};

struct TransferCase {
  const char* what;
  uint8_t lcdc, scx, wx;
  std::vector<Sprite> sprites;
  int extra_dots;  // beyond the 172 of a line without scroll, window or sprites
};

// The machine at the first dot of line kLine's transfer.
void run_to_transfer(Machine& m) {
  while (!(m.lcd.hw.phase == LinePhase::kTransfer && m.mem.io[kLy] == kLine)) test::lcd_clocks(m, 1);
}

// SCX mod 8 drops pixels; the window's first tile waits 6 dots (5 at WX 0
// with a fine scroll); each sprite fetched waits 6 dots and up to 5 more for
// the background tile under its first pixel, once per tile.
TEST(LcdTransfer, LastsLongerForTheFineScrollTheWindowAndEachSprite) {
  constexpr uint8_t kOn = 0x93;  // background and sprites
  constexpr uint8_t kWindow = kOn | kLcdcWindowOn;
  const std::vector<Sprite> ten_at_8(10, Sprite{8});
  const std::vector<Sprite> eleven_at_8(11, Sprite{8});
  const TransferCase cases[] = {
      {"nothing", kOn, 0, 255, {}, 0},
      {"SCX 3", kOn, 3, 255, {}, 3},
      {"SCX 15: its fine part", kOn, 15, 255, {}, 7},
      {"window from column 80", kWindow, 0, 87, {}, 6},
      {"window at WX 0 with SCX 3", kWindow, 3, 0, {}, 8},
      {"window at the last column", kWindow, 0, 166, {}, 6},
      {"window right of the screen", kWindow, 0, 167, {}, 0},
      {"sprite at the start of a tile", kOn, 0, 255, {{8}}, 11},
      {"sprite in a tile's middle", kOn, 0, 255, {{12}}, 7},
      {"sprite at a tile's end", kOn, 0, 255, {{15}}, 6},
      {"sprite at X 0", kOn, 0, 255, {{0}}, 11},
      {"sprite past the right edge", kOn, 0, 255, {{168}}, 0},
      {"two sprites in one tile wait for it once", kOn, 0, 255, {{0}, {0}}, 17},
      {"the fine scroll moves the tiles under a sprite", kOn, 3, 255, {{13}}, 14},
      {"a sprite over the window waits for the window's tile", kWindow, 0, 7 + 16, {{28}}, 13},
      {"ten sprites", kOn, 0, 255, ten_at_8, 65},
      {"no more than ten", kOn, 0, 255, eleven_at_8, 65},
      {"sprites not shown are not fetched", 0x91, 0, 255, {{8}}, 0},
      {"a sprite on another line", kOn, 0, 255, {{8, kLine + 30}}, 0},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = test::machine_with_rom({.code = kStop}, nullptr, EmulationProfile::kHardware);
    io_write(*m, kLcdc, c.lcdc);
    io_write(*m, kScx, c.scx);
    io_write(*m, kWx, c.wx);
    for (size_t i = 0; i < c.sprites.size(); ++i) {
      m->mem.oam[4 * i] = c.sprites[i].y;
      m->mem.oam[4 * i + 1] = c.sprites[i].x;
    }
    run_to_transfer(*m);
    EXPECT_EQ(m->lcd.hw.phase_end - 252, c.extra_dots);
  }
}

// ---- STAT and its interrupt ---------------------------------------------------

struct ModeZeroCase {
  const char* what;
  Code setup;
  int nop_count;  // in the handler of the OAM search's interrupt, before it reads STAT
  uint8_t mode;
};

// The OAM search's interrupt comes as the line begins and the handler starts
// 20 dots later; STAT shows mode 0 from the dot after the transfer's end.
TEST(LcdStat, ShowsModeZeroWhereTheTransferEndsAfterTheLineBegan) {
  // One sprite at X 8 on the line the test measures, written while the LCD
  // is in V-blank: LD HL,0xFE00; LD (HL),Y; INC L; LD (HL),8
  const Code sprite =
      wait_line(144) + Code{0x21, 0x00, 0xFE, 0x36, kLine + 2 + 16, 0x2C, 0x36, 0x08} + write_register(kLcdc, 0x93);
  const Code window = write_register(kWy, 0) + write_register(kWx, 7 + 80) + write_register(kLcdc, 0xB1);
  const ModeZeroCase cases[] = {
      {"plain line, still transferring", {}, 55, 3},
      {"plain line, H-blank", {}, 56, 0},
      {"SCX 5, still transferring", write_register(kScx, 5), 56, 3},
      {"SCX 5, H-blank", write_register(kScx, 5), 57, 0},
      {"a sprite, still transferring", sprite, 57, 3},
      {"a sprite, H-blank", sprite, 58, 0},
      {"the window, still transferring", window, 56, 3},
      {"the window, H-blank", window, 57, 0},
  };
  for (const ModeZeroCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The interrupt of line kLine + 2's OAM search.
    const Code entry = Code{0xF3} + c.setup + write_register(kIe, kIntLcdStat) + wait_line(kLine) + wait_mode(0) +
                       wait_mode(3) + write_register(kStat, kStatOamSelect) + kClearIf + kHaltForInterrupt;
    const auto m = run_cartridge(entry, nops(c.nop_count) + read_into(kStat, kResults) + kStop);
    EXPECT_EQ(result(*m) & 0x03, c.mode);
  }
}

// The DMG's STAT write raises the interrupt line for a cycle wherever any
// condition holds, in H-blank here, but not during the pixel transfer; the
// specified profile has no such write.
TEST(LcdStat, AWriteRequestsTheInterruptOutsideTheTransfer) {
  // XOR A; LDH (IF),A; LDH (STAT),A, then what IF reads.
  const Code write_stat = Code{0xAF, 0xE0, kIf, 0xE0, kStat} + read_into(kIf, kResults);
  Code entry = Code{0xF3} + wait_line(kLine) + wait_mode(0) + write_stat + wait_mode(3) + write_stat;
  entry[entry.size() - 2] = 0x01;  // the second result one byte on
  entry = entry + kStop;
  for (EmulationProfile profile : {EmulationProfile::kHardware, EmulationProfile::kSpecified}) {
    test::RomSpec spec;
    spec.code = entry;
    auto m = test::machine_with_rom(spec, nullptr, profile);
    run_frames(*m, 3);
    const bool hardware = profile == EmulationProfile::kHardware;
    EXPECT_EQ(result(*m, 0) & kIntLcdStat, hardware ? kIntLcdStat : 0) << "H-blank, hardware " << hardware;
    EXPECT_EQ(result(*m, 1) & kIntLcdStat, 0) << "transfer, hardware " << hardware;
  }
}

struct LastLineCase {
  int dot;  // of line 153
  uint8_t ly;
  bool match_153, match_0;  // LY=LYC as STAT reads it
};

// LY reads 153 for one machine cycle; the match with 153 shows on the next
// read, then the one with 0, each a cycle after it happens; each requests
// the interrupt as it happens.
TEST(LcdStat, Line153ShowsItselfForACycleThenMatchesZero) {
  const LastLineCase cases[] = {{0, 153, false, false}, {4, 0, true, false}, {8, 0, false, true}};
  for (uint8_t lyc : {153, 0}) {
    auto m = test::machine_with_rom({.code = kStop}, nullptr, EmulationProfile::kHardware);
    io_write(*m, kStat, kStatLycSelect);
    io_write(*m, kLyc, lyc);
    while (m->mem.io[kLy] != 152) test::lcd_clocks(*m, 4);
    while (m->mem.io[kLy] != 153) {
      m->mem.io[kIf] = 0;
      test::lcd_clocks(*m, 4);
    }
    for (const LastLineCase& c : cases) {
      SCOPED_TRACE("LYC " + std::to_string(lyc) + " dot " + std::to_string(c.dot));
      if (c.dot != 0) test::lcd_clocks(*m, 4);
      EXPECT_EQ(io_read(*m, kLy), c.ly);
      EXPECT_EQ((io_read(*m, kStat) & kStatCoincidence) != 0, lyc == 153 ? c.match_153 : c.match_0);
      const bool requested_now = lyc == 153 ? c.dot == 0 : c.dot == 4;
      EXPECT_EQ((m->mem.io[kIf] & kIntLcdStat) != 0, requested_now);
      m->mem.io[kIf] = 0;
    }
  }
}

// ---- The LCD switched off ----------------------------------------------------

// The console's LCD stops: LY reads 0, STAT mode 0, LY=LYC keeps its last
// value whatever LYC becomes, and frames still end, once a frame.
TEST(LcdSwitchOff, StopsTheLinesKeepsTheMatchAndTheFramesGoOn) {
  auto m = test::machine_with_rom({.code = kStop}, nullptr, EmulationProfile::kHardware);
  io_write(*m, kLyc, 60);
  while (m->mem.io[kLy] != 60) test::lcd_clocks(*m, 4);
  io_write(*m, kLcdc, 0x11);
  io_write(*m, kLyc, 2);
  EXPECT_EQ(io_read(*m, kLy), 0);
  EXPECT_EQ(io_read(*m, kStat) & 0x07, kStatCoincidence);
  for (int frame = 0; frame < 3; ++frame) {
    m->lcd.frame_done = 0;
    int clocks = 0;
    while (m->lcd.frame_done == 0 && clocks <= kFrameClocks) {
      test::lcd_clocks(*m, 4);
      clocks += 4;
    }
    if (frame > 0) {
      EXPECT_EQ(clocks, kFrameClocks);
    }
    EXPECT_EQ(io_read(*m, kLy), 0);
  }
  io_write(*m, kLcdc, 0x91);
  EXPECT_EQ(io_read(*m, kStat) & 0x07, 0) << "line 0 compared with LYC 2";
}

// ---- OAM and video RAM at the LCD's dots ------------------------------------

struct AccessCase {
  int dot;  // after the switch-on, at the processor's access
  bool oam_read, oam_write, vram_read, vram_write;
};

// The OAM search holds OAM from the line's first dot, its writes only from
// the next cycle and not on the transfer's first dot; the transfer holds
// video RAM, for writes from a cycle later, and both until its last dot.
// Line 0 after the switch-on has no OAM search and starts its transfer late.
TEST(LcdAccess, OamAndVideoRamAtTheConsolesDots) {
  const AccessCase cases[] = {
      {76, true, true, true, true},      {80, false, false, false, false},  {248, false, false, false, false},
      {252, true, true, true, true},     {448, true, true, true, true},     {452, false, true, true, true},
      {456, false, false, true, true},   {528, false, false, true, true},   {532, false, true, false, true},
      {536, false, false, false, false}, {704, false, false, false, false}, {708, true, true, true, true},
  };
  auto m = test::machine_with_rom({.code = kStop}, nullptr, EmulationProfile::kHardware);
  io_write(*m, kLcdc, 0x11);
  io_write(*m, kLcdc, 0x91);
  int dot = 0;
  for (const AccessCase& c : cases) {
    SCOPED_TRACE("dot " + std::to_string(c.dot));
    test::lcd_clocks(*m, c.dot - dot);
    dot = c.dot;
    EXPECT_EQ(lcd_oam_readable(*m), c.oam_read);
    EXPECT_EQ(lcd_oam_writable(*m), c.oam_write);
    EXPECT_EQ(lcd_vram_readable(*m), c.vram_read);
    EXPECT_EQ(lcd_vram_writable(*m), c.vram_write);
  }
}

}  // namespace
}  // namespace vantor
