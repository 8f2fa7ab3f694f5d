// The blargg sound tests that the hardware profile passes: the register
// read-back rules. The others need the sound unit's length, envelope and
// sweep counters clocked by emulated time, which it does not have. The ROMs
// report in the cartridge RAM: 0xA000 holds the result (0 passed, 0x80
// still running) once 0xA001-0xA003 hold their signature, and the text
// follows at 0xA004.
#include <gtest/gtest.h>

#include "core/bus/bus.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr int kFrameBudget = 3000;
constexpr uint8_t kRunning = 0x80;

struct Report {
  bool done = false;
  uint8_t result = kRunning;
  std::string text;
};

Report read_report(Machine& m) {
  Report report;
  const bool signed_ = mem_read(m, 0xA001) == 0xDE && mem_read(m, 0xA002) == 0xB0 && mem_read(m, 0xA003) == 0x61;
  report.result = mem_read(m, 0xA000);
  report.done = signed_ && report.result != kRunning;
  for (uint16_t address = 0xA004; address < 0xC000 && mem_read(m, address) != 0; ++address) {
    report.text.push_back(static_cast<char>(mem_read(m, address)));
  }
  return report;
}

Report run_sound_test(const std::string& path) {
  auto game_boy = std::make_unique<GameBoy>();
  game_boy->machine.profile = EmulationProfile::kHardware;
  if (!load_rom(*game_boy, path).loaded) return {};
  for (int frame = 0; frame < kFrameBudget; ++frame) {
    run_frame(*game_boy, false);
    if (read_report(game_boy->machine).done) break;
  }
  return read_report(game_boy->machine);
}

class BlarggSound : public ::testing::TestWithParam<const char*> {};

TEST_P(BlarggSound, PassesInTheHardwareProfile) {
  VANTOR_REQUIRE_TESTROM(path, std::string("blargg/dmg_sound/") + GetParam());
  const Report report = run_sound_test(path);
  EXPECT_TRUE(report.done && report.result == 0) << "result " << int(report.result) << ":\n" << report.text;
}

INSTANTIATE_TEST_SUITE_P(Roms, BlarggSound, ::testing::Values("01-registers.gb"),
                         test::named_cases([](const char* rom) { return std::string(rom); }));

}  // namespace
}  // namespace vantor
