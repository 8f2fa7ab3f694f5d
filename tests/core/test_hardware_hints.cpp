// What the specified profile notices a game doing that only the hardware
// profile runs as the console would, and tells once per game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/cart/cart.h"
#include "core/cpu/cpu.h"
#include "core/machine.h"
#include "support/bare_machine.h"
#include "support/test_support.h"

namespace vantor {
namespace {

constexpr uint16_t kCode = 0xC000;

struct Told {
  std::vector<HardwareNeed> needs;
  void attach(Machine& m) {
    m.host.hardware_need = [this](HardwareNeed need) { needs.push_back(need); };
  }
};

// One step of the processor of the machine's profile.
void run_code(Machine& m, const std::vector<uint8_t>& code) {
  for (size_t i = 0; i < code.size(); ++i) mem_write(m, static_cast<uint16_t>(kCode + i), code[i]);
  m.cpu.cpu_registers.pc = kCode;
  if (m.profile == EmulationProfile::kHardware) {
    cpu_step_hardware(m);
  } else {
    cpu_step(m);
  }
}

struct HintCase {
  const char* what;
  std::function<void(Machine&)> act;
  std::vector<HardwareNeed> told;
};

TEST(HardwareHints, EachTriggerIsToldAndLookalikesAreNot) {
  const HintCase cases[] = {
      {"STOP",
       [](Machine& m) {
         run_code(m, {0x10, 0x00});
       },
       {HardwareNeed::Stop}},
      {"an unknown opcode", [](Machine& m) { run_code(m, {0xDD}); }, {HardwareNeed::IllegalOpcode}},
      {"LYC 150, then its interrupt",
       [](Machine& m) {
         io_write(m, kLyc, 150);
         io_write(m, kStat, kStatLycSelect);
       },
       {HardwareNeed::LycInVblank}},
      {"the interrupt, then LYC 153",
       [](Machine& m) {
         io_write(m, kStat, kStatLycSelect);
         io_write(m, kLyc, 153);
       },
       {HardwareNeed::LycInVblank}},
      {"LYC 144, compared on its line",
       [](Machine& m) {
         io_write(m, kStat, kStatLycSelect);
         io_write(m, kLyc, 144);
       },
       {}},
      {"LYC 150 without its interrupt", [](Machine& m) { io_write(m, kLyc, 150); }, {}},
      {"a transfer on the internal clock",
       [](Machine& m) { io_write(m, kSc, 0x81); },
       {HardwareNeed::SerialInternalClock}},
      {"a transfer on the other side's clock", [](Machine& m) { io_write(m, kSc, 0x80); }, {}},
      {"two triggers, told once",
       [](Machine& m) {
         io_write(m, kSc, 0x81);
         run_code(m, {0x10, 0x00});
       },
       {HardwareNeed::SerialInternalClock}},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = test::bare_machine();
    Told told;
    told.attach(*m);
    c.act(*m);
    EXPECT_EQ(told.needs, c.told);
  }
}

TEST(HardwareHints, TheHardwareProfileTellsNothing) {
  auto m = test::bare_machine();
  m->profile = EmulationProfile::kHardware;
  Told told;
  told.attach(*m);
  io_write(*m, kSc, 0x81);
  io_write(*m, kStat, kStatLycSelect);
  io_write(*m, kLyc, 150);
  run_code(*m, {0x10, 0x00});
  EXPECT_TRUE(told.needs.empty());
}

// Each power-on is a game started afresh, told again.
TEST(HardwareHints, ACartridgeTypeRunAsMbc3IsToldAtEachPowerOn) {
  struct Case {
    uint8_t type;
    size_t told;
  };
  const Case cases[] = {{0x19, 2}, {0x13, 0}, {0x01, 0}};  // MBC5, MBC3, MBC1
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type));
    auto m = test::machine_with_rom(test::RomSpec{.type = c.type});
    Told told;
    told.attach(*m);
    for (int game = 0; game < 2; ++game) {
      machine_power_on(*m);
      cart_init(*m, m->cart.rom_image_size);
    }
    EXPECT_EQ(told.needs, std::vector<HardwareNeed>(c.told, HardwareNeed::UnlistedCartridge));
  }
}

}  // namespace
}  // namespace vantor
