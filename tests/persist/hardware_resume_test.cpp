// A save state of the hardware profile resumes exactly: loaded into a fresh
// console at any moment, at a frame's end or between two steps inside it, it
// goes on as the console that saved it does, to the dot. Rewind and the
// libretro core's run-ahead go back to such states every few frames, so a
// load that shifted the LCD or a timer by a few dots would change a game's
// timing as it plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/joypad.h"
#include "core/cpu/cpu.h"
#include "core/lcd/lcd.h"
#include "persist/state.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

// What a console shows of itself after a frame: everything a state holds,
// the LCD's place in its line (which the state's bytes show only if they
// hold it), the picture and what went out on the link port. The first frame
// after a load inside a frame draws only the lines after the load, so the
// pictures are compared from the second on.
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
  if (loaded.serial != saved.serial) return "the link port sent \"" + loaded.serial + "\", not \"" + saved.serial + "\"";
  return "";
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

  // Into the next frame by whole instructions (or idled cycles).
  void steps(int count) {
    for (int i = 0; i < count; ++i) cpu_step_hardware(machine());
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

// Where a state is saved: after this many more frames and then steps.
struct SavePoint {
  int frames;
  int steps;
};

struct ResumeCase {
  const char* what;
  std::string rom;
  // Start held for a few frames before the first save, for a game that
  // waits on the title screen.
  bool press_start;
  std::vector<SavePoint> points;
};

constexpr int kFramesCompared = 4;

std::string source_file(const std::string& relative) {
  return (std::filesystem::path(VANTOR_SOURCE_DIR) / relative).string();
}

// Each point's state goes into a fresh console; both then run the same
// frames and must show the same moments.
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
    saving.steps(point.steps);
    SCOPED_TRACE("saved at dot " + std::to_string(lcd_line_dot(saving.machine().lcd)) + " of LY " +
                 std::to_string(saving.machine().mem.io[kLy]) + " after " + std::to_string(point.steps) + " steps");
    const std::vector<uint8_t> bytes = state_encode(saving.machine());
    Running loading(c.rom);
    ASSERT_EQ(state_restore(*loading.game_boy, bytes), StateLoadResult::Loaded);
    loading.serial = saving.serial;
    for (int frame = 1; frame <= kFramesCompared; ++frame) {
      saving.frames(1);
      loading.frames(1);
      Moment loaded = loading.moment();
      Moment saved = saving.moment();
      if (frame == 1) loaded.picture = saved.picture = {};
      const std::string differs = difference(loaded, saved);
      ASSERT_EQ(differs, "") << "frame " << frame << " after the load";
    }
  }
}

TEST(HardwareResume, AStateLoadedIntoAFreshConsoleGoesOnExactly) {
  const std::string blargg = test::testrom("blargg/cpu_instrs.gb");
  const std::string mooneye = test::testrom("mooneye/acceptance/ppu/intr_2_mode0_timing_sprites.gb");
  const std::string stat = test::testrom("mooneye/acceptance/ppu/stat_irq_blocking.gb");
  if (blargg.empty() || mooneye.empty() || stat.empty()) GTEST_SKIP() << "shared test ROMs not found";
  // Steps land at every part of a line: the OAM search, the transfer, the
  // H-blank and V-blank, a link-port transfer in flight and a halt.
  const std::vector<SavePoint> points = {{1, 0},   {0, 1},    {25, 0},   {0, 333}, {0, 2017},
                                         {3, 4321}, {5, 9000}, {20, 137}, {1, 7777}};
  const ResumeCase cases[] = {
      {"cpu_instrs", blargg, false, points},
      {"a PPU timing test with sprites", mooneye, false, {{1, 0}, {0, 55}, {0, 1200}, {2, 5000}}},
      {"the STAT interrupt test", stat, false, {{1, 0}, {0, 99}, {0, 3000}, {2, 6543}}},
      {"the demo", source_file("examples/vantor-demo.gb"), true, points},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_exact_resumes(c);
  }
}

}  // namespace
}  // namespace vantor
