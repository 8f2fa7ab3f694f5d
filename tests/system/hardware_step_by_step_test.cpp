// The hardware profile gives the LCD, OAM DMA and the timers the processor's
// cycles only when something could see them, runs a halted processor to the
// machine cycle of the next event in one go, and works out ahead how far the
// divider can run before anything counts. Each ROM here is run twice side by
// side, once that way and once step by step, a machine cycle at a time with
// every counter looked at in each, and the two consoles must agree after
// every frame: the whole saved state, the picture, the sound and what went
// out on the link port (the test ROMs' verdicts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "persist/state.h"
#include "sound/frame_sound.h"
#include "support/game_boy_fixture.h"
#include "support/idle_cart.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Long enough for every mooneye ROM that passes to report, and for the
// blargg ROMs run by the hardware profile to give their verdict.
constexpr int kMooneyeFrames = 400;
constexpr int kBlarggFrames = 4000;
constexpr int kFramesAfterVerdict = 10;
// The demo sleeps on its title, the idle cartridge between interrupts.
constexpr int kSleeperFrames = 600;

struct RomCase {
  std::string name;
  std::string rom;  // under the shared test ROMs, the demo's path, or "" for the idle cartridge
  int frames;
};

void PrintTo(const RomCase& c, std::ostream* out) { *out << c.name; }

std::string test_name(const std::string& rom) {
  std::string name;
  for (char c : rom) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name.substr(0, name.rfind("_gb"));
}

const std::vector<RomCase>& rom_cases() {
  static const std::vector<RomCase> cases = [] {
    std::vector<RomCase> list = {
        {"idle_cart", "", kSleeperFrames},
        {"demo", std::string(VANTOR_SOURCE_DIR) + "/examples/vantor-demo.gb", kSleeperFrames},
    };
    for (const char* rom : {"blargg/cpu_instrs.gb", "blargg/instr_timing.gb", "blargg/halt_bug.gb",
                            "blargg/mem_timing.gb", "blargg/mem_timing-2.gb", "blargg/dmg_sound.gb"}) {
      list.push_back({test_name(rom), rom, kBlarggFrames});
    }
    std::error_code error;
    const fs::path mooneye = fs::path(VANTOR_TESTROMS) / "mooneye";
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(mooneye, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() == ".gb") found.push_back(fs::relative(it->path(), VANTOR_TESTROMS).string());
    }
    std::sort(found.begin(), found.end());
    for (const std::string& rom : found) list.push_back({test_name(rom), rom, kMooneyeFrames});
    return list;
  }();
  return cases;
}

// A console running the case's ROM in the hardware profile, collecting what
// it sends on the link port.
struct ConsoleRun {
  std::unique_ptr<GameBoy> game_boy;
  FrameSound sound;
  std::string sent;
};

void start(ConsoleRun& run, const RomCase& c, const std::string& path, const test::TempDir& dir, bool cycle_by_cycle) {
  if (path.empty()) {
    run.game_boy = test::game_boy_with_image(dir, test::make_idle_cart(), "idle.gb", EmulationProfile::kHardware);
  } else {
    run.game_boy = std::make_unique<GameBoy>();
    ASSERT_TRUE(load_rom(*run.game_boy, path, EmulationProfile::kHardware).loaded) << c.name;
  }
  run.game_boy->machine.host.serial_out = [&run](uint8_t byte) { run.sent.push_back(static_cast<char>(byte)); };
  run.game_boy->machine.step.hw.step_by_step = cycle_by_cycle;
}

bool same_picture(const Machine& a, const Machine& b) {
  const size_t pixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;
  return std::equal(a.unsaved.frame_buffer.get(), a.unsaved.frame_buffer.get() + pixels, b.unsaved.frame_buffer.get());
}

// Whether the ROM has said what it had to say: mooneye's six bytes, or
// blargg's verdict.
bool reported(const RomCase& c, const std::string& sent) {
  if (c.rom.starts_with("mooneye/")) return sent.size() >= 6;
  return sent.find("Passed") != std::string::npos || sent.find("Failed") != std::string::npos;
}

class HardwareStepByStep : public ::testing::TestWithParam<RomCase> {};

TEST_P(HardwareStepByStep, EveryFrameEndsWhereStepByStepEndsIt) {
  const RomCase& c = GetParam();
  std::string path = c.rom;
  if (!path.empty() && !path.starts_with('/')) {
    VANTOR_REQUIRE_TESTROM(found, c.rom);
    path = found;
  }
  const test::TempDir dir;
  ConsoleRun fast;
  ConsoleRun oracle;
  start(fast, c, path, dir, false);
  start(oracle, c, path, dir, true);
  ASSERT_TRUE(fast.game_boy && oracle.game_boy);
  int frames_left = c.frames;
  bool verdict_seen = false;
  for (int frame = 1; frames_left-- > 0; ++frame) {
    run_frame(*fast.game_boy, true);
    run_frame(*oracle.game_boy, true);
    const std::span<const int16_t> fast_sound = fast.sound.after_frame(fast.game_boy->sound);
    const std::span<const int16_t> oracle_sound = oracle.sound.after_frame(oracle.game_boy->sound);
    ASSERT_TRUE(std::ranges::equal(fast_sound, oracle_sound)) << "the sound parts at frame " << frame;
    const Machine& a = fast.game_boy->machine;
    const Machine& b = oracle.game_boy->machine;
    ASSERT_EQ(state_encode(a), state_encode(b)) << "the states part at frame " << frame;
    ASSERT_TRUE(same_picture(a, b)) << "the pictures part at frame " << frame;
    ASSERT_EQ(fast.sent, oracle.sent) << "the link port output parts at frame " << frame;
    if (!verdict_seen && reported(c, fast.sent)) {
      verdict_seen = true;
      frames_left = std::min(frames_left, kFramesAfterVerdict);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roms, HardwareStepByStep, ::testing::ValuesIn(rom_cases()),
                         [](const testing::TestParamInfo<RomCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vantor
