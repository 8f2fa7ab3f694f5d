// A save state of the hardware profile resumes exactly: loaded into a fresh
// console at any moment, at a frame's end or between two steps inside it, it
// goes on as the console that saved it does, to the dot. Rewind and the
// libretro core's run-ahead go back to such states every few frames, so a
// load that shifted the LCD or a timer by a few dots would change a game's
// timing as it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/joypad.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/serial/serial.h"
#include "core/step_loop.h"
#include "persist/state.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

// What a console shows of itself after a frame: everything a state holds,
// the LCD's place in its line (which the state's bytes show only if they
// hold it), the picture and what went out on the link port.
struct Moment {
  std::vector<uint8_t> state;
  int32_t lcd_counter = 0;
  int line_dot = 0;
  std::vector<uint32_t> picture;
  std::string serial;
};

// The first thing in which the loaded console differs from the saving one,
// or "" when none does.
std::string difference(const Moment& loaded, const Moment& saved) {
  if (loaded.lcd_counter != saved.lcd_counter || loaded.line_dot != saved.line_dot) {
    return "the LCD stands at dot " + std::to_string(loaded.line_dot) + " (counter " +
           std::to_string(loaded.lcd_counter) + "), not " + std::to_string(saved.line_dot) + " (counter " +
           std::to_string(saved.lcd_counter) + ")";
  }
  if (loaded.state.size() != saved.state.size()) return "the states differ in length";
  for (size_t i = 0; i < loaded.state.size(); ++i) {
    if (loaded.state[i] != saved.state[i]) return "the states differ from byte " + std::to_string(i);
  }
  if (loaded.picture != saved.picture) return "the pictures differ";
  if (loaded.serial != saved.serial)
    return "the link port sent \"" + loaded.serial + "\", not \"" + saved.serial + "\"";
  return "";
}

// The first frame after a load inside a frame draws only the lines from the
// load on: its picture is compared from the first row it draws, the current
// line's if its pixels are still to come, all of the next frame's from the
// V-blank or with the LCD off.
int first_row_drawn(const Machine& m) {
  const LinePhase phase = m.lcd.hw.phase;
  const bool pixels_to_come =
      phase == LinePhase::kOamScan || phase == LinePhase::kTransfer || phase == LinePhase::kFirstLine;
  const int row = pixels_to_come ? m.mem.io[kLy] : m.mem.io[kLy] + 1;
  return phase == LinePhase::kOff || row >= kScreenHeight ? 0 : row;
}

struct Running {
  std::unique_ptr<GameBoy> game_boy = std::make_unique<GameBoy>();
  std::string serial;

  explicit Running(const std::string& rom) {
    game_boy->machine.host.serial_out = [this](uint8_t byte) { serial.push_back(static_cast<char>(byte)); };
    EXPECT_TRUE(load_rom(*game_boy, rom, EmulationProfile::kHardware).loaded) << rom;
  }

  Machine& machine() { return game_boy->machine; }

  void frames(int count) {
    for (int i = 0; i < count; ++i) run_frame(*game_boy, true);
  }

  // Into the next frame a step at a time (an instruction, or a halted
  // processor's idling to its next event), each run as the frames run
  // theirs, so that the state is saved where a frame's end leaves the
  // machine: every unit given the cycles taken.
  void steps(int count) {
    for (int i = 0; i < count; ++i) {
      machine().lcd.frame_done = 0;
      run_steps(machine(), true, 1);
    }
  }

  Moment moment() {
    Machine& m = machine();
    std::vector<uint32_t> picture;
    for (int y = 0; y < kScreenHeight; ++y) {
      const uint32_t* row = m.unsaved.frame_buffer.get() + y * kFrameWidth + kScreenLeft;
      picture.insert(picture.end(), row, row + kScreenWidth);
    }
    return {state_encode(m), m.lcd.lcd_counter, lcd_line_dot(m.lcd), picture, serial};
  }
};

// What the saving console is to be in when a state is saved, for the
// states a step count would seldom land in.
using Condition = bool (*)(const Machine&);

bool sending(const Machine& m) { return m.serial.hw.bits_left > 0 && m.serial.hw.bits_left < kSerialBits; }
bool written_in_transfer(const Machine& m) {
  return m.lcd.hw.phase == LinePhase::kTransfer && m.lcd.hw.transfer.write_count > 0;
}
bool reloading_tima(const Machine& m) { return m.timer.hw.tima_reload != TimaReload::kNone; }
bool frame_hidden(const Machine& m) { return m.lcd.hw.frame_hidden; }
bool ei_pending(const Machine& m) { return m.cpu.hw.ei_delay != kEiNone; }
bool halted(const Machine& m) { return m.cpu.halted != 0; }
bool transferring_to_oam(const Machine& m) { return oam_dma_busy(m); }

// Where a state is saved: after this many more frames and then steps, or
// as many steps as it takes to meet the condition (at most that many).
struct SavePoint {
  int frames;
  int steps;
  Condition until = nullptr;
};

struct ResumeCase {
  const char* what;
  std::string rom;
  // Start held for a few frames before the first save, for a game that
  // waits on the title screen.
  bool press_start;
  std::vector<SavePoint> points;
};

// Tile 0, under the whole background, striped; the timer counting at its
// fastest; then for ever: wait for mode 3 and write BGP, again and again,
// so that every line's transfer has writes that change the stripes' shades.
//   LD A,0; LDH (LCDC),A; LD HL,0x8000; LD A,0x0F; LD C,16
//   fill: LD (HL+),A; DEC C; JR NZ,fill
//   LD A,0x91; LDH (LCDC),A; LD A,5; LDH (TAC),A
//   loop: LDH A,(STAT); AND 3; CP 3; JR NZ,loop; INC B; LD A,B; LDH (BGP),A; JR loop
const std::vector<uint8_t> kPaletteInTransfer = {
    0x3E, 0x00, 0xE0, 0x40, 0x21, 0x00, 0x80, 0x3E, 0x0F, 0x0E, 0x10, 0x22, 0x0D, 0x20, 0xFC, 0x3E, 0x91, 0xE0, 0x40,
    0x3E, 0x05, 0xE0, 0x07, 0xF0, 0x41, 0xE6, 0x03, 0xFE, 0x03, 0x20, 0xF8, 0x04, 0x78, 0xE0, 0x47, 0x18, 0xF2};

constexpr int kFramesCompared = 4;

std::string source_file(const std::string& relative) {
  return (std::filesystem::path(VANTOR_SOURCE_DIR) / relative).string();
}

// The moments of the frames after a load, each checked against those of
// the console that saved: the first frame's picture from the row the load
// reaches on.
void expect_same_frames(Running& loading, const std::vector<Moment>& saved, size_t pixels_before_load) {
  for (size_t frame = 0; frame < saved.size(); ++frame) {
    loading.frames(1);
    Moment loaded = loading.moment();
    Moment expected = saved[frame];
    if (frame == 0) {
      for (Moment* moment : {&loaded, &expected}) std::fill_n(moment->picture.begin(), pixels_before_load, 0);
    }
    const std::string differs = difference(loaded, expected);
    ASSERT_EQ(differs, "") << "frame " << frame + 1 << " after the load";
  }
}

// Each point's state goes into a fresh console, and then again into that
// console once it has run on, as rewind does; each time the console must go
// on as the one that saved it.
void expect_exact_resumes(const ResumeCase& c) {
  Running saving(c.rom);
  if (c.press_start) {
    saving.frames(10);
    saving.machine().unsaved.joypad_state = static_cast<uint8_t>(~kJoypadStart);
    saving.frames(3);
    saving.machine().unsaved.joypad_state = kJoypadNoneHeld;
  }
  for (const SavePoint& point : c.points) {
    saving.frames(point.frames);
    if (point.until == nullptr) {
      saving.steps(point.steps);
    } else {
      for (int step = 0; step < point.steps && !point.until(saving.machine()); ++step) saving.steps(1);
      ASSERT_TRUE(point.until(saving.machine())) << "the point to save at never came";
    }
    SCOPED_TRACE("saved at dot " + std::to_string(lcd_line_dot(saving.machine().lcd)) + " of LY " +
                 std::to_string(saving.machine().mem.io[kLy]) + " after " + std::to_string(point.steps) + " steps");
    const std::vector<uint8_t> bytes = state_encode(saving.machine());
    const size_t pixels_before_load = static_cast<size_t>(first_row_drawn(saving.machine())) * kScreenWidth;
    const std::string serial_before = saving.serial;
    std::vector<Moment> saved;
    for (int frame = 0; frame < kFramesCompared; ++frame) {
      saving.frames(1);
      saved.push_back(saving.moment());
    }
    Running loading(c.rom);
    for (const char* load : {"into a fresh console", "again, into the console that ran on"}) {
      SCOPED_TRACE(load);
      ASSERT_EQ(state_restore(*loading.game_boy, bytes), StateLoadResult::Loaded);
      loading.serial = serial_before;
      expect_same_frames(loading, saved, pixels_before_load);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(HardwareResume, AStateLoadedGoesOnExactly) {
  const std::string blargg = test::testrom("blargg/cpu_instrs.gb");
  const std::string mooneye = test::testrom("mooneye/acceptance/ppu/intr_2_mode0_timing_sprites.gb");
  const std::string stat = test::testrom("mooneye/acceptance/ppu/stat_irq_blocking.gb");
  if (blargg.empty() || mooneye.empty() || stat.empty()) GTEST_SKIP() << "shared test ROMs not found";
  test::TempDir dir;
  test::RomSpec palette;
  palette.code = kPaletteInTransfer;
  const std::string palette_rom = dir.file("palette.gb").string();
  test::write_file(palette_rom, test::make_rom(palette));
  // Steps land at every part of a line: the OAM search, the transfer, the
  // H-blank and V-blank; the conditions in a link-port transfer, a halt, an
  // OAM DMA, the hidden frame after the LCD is switched on, a transfer with
  // writes, TIMA's reload and an EI about to take effect.
  const std::vector<SavePoint> points = {{1, 0},    {0, 1},    {25, 0},   {0, 333}, {0, 2017},
                                         {3, 4321}, {5, 9000}, {20, 137}, {1, 7777}};
  const ResumeCase cases[] = {
      {"cpu_instrs", blargg, false, points},
      {"cpu_instrs sending and enabling interrupts",
       blargg,
       false,
       {{0, 400000, sending}, {2, 400000, sending}, {0, 2000000, ei_pending}}},
      {"a PPU timing test with sprites", mooneye, false, {{1, 0}, {0, 55}, {0, 1200}, {2, 5000}}},
      {"the STAT interrupt test", stat, false, {{1, 0}, {0, 99}, {0, 3000}, {2, 6543}}},
      {"the demo", source_file("examples/vantor-demo.gb"), true, points},
      {"the demo halted and in OAM DMA",
       source_file("examples/vantor-demo.gb"),
       true,
       {{0, 20000, halted}, {1, 20000, transferring_to_oam}, {0, 5, nullptr}, {0, 20000, transferring_to_oam}}},
      {"BGP written in every transfer",
       palette_rom,
       false,
       {{0, 100, frame_hidden},
        {1, 5000, written_in_transfer},
        {0, 3, nullptr},
        {2, 5000, reloading_tima},
        {0, 5000, written_in_transfer}}},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_exact_resumes(c);
  }
}

}  // namespace
}  // namespace vantor
