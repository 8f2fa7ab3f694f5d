// What loading a save state must not do: a load puts the units' fields back
// and works out what derives from them, but replays no register write, so
// nothing a write did when the game made it happens a second time.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus/io_registers.h"
#include "core/hooks.h"
#include "core/serial/serial.h"
#include "core/timer/timers.h"
#include "persist/state.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

// Counts every call the core makes to the layers above it.
class CountingHooks final : public MachineHooks {
 public:
  void render_line(Machine&, uint8_t, LineWindow, SpecifiedRules) override { ++others; }
  void render_line(Machine&, uint8_t, LineWindow, HardwareRules) override { ++others; }
  void scene_check(Machine&) override { ++others; }
  // A load's own scene check: the restored video memory may show a new scene.
  void state_restored(Machine&) override { ++scene_checks; }
  void sound_write(Machine&, uint8_t, uint8_t, SpecifiedRules) override { ++others; }
  void sound_write(Machine&, uint8_t, uint8_t, HardwareRules) override { ++others; }
  void sound_counters_changed(Machine&) override { ++others; }

  int scene_checks = 0;
  int others = 0;
};

// A machine caught in the middle of a link-port transfer on its own clock,
// with what else a replayed write would report: LYC on a V-blank line with
// its interrupt selected, a sound register written, a channel triggered.
struct SendingMachine {
  explicit SendingMachine(EmulationProfile profile) {
    m->profile = profile;
    m->mem.io[kSb] = 'x';
    m->mem.io[kSc] = 0x81;
    m->mem.io[kStat] = kStatLycSelect;
    m->mem.io[kLyc] = 150;
    m->mem.io[kNr52] = 0x80;
    m->mem.io[kNr44] = 0x80;
    m->host.serial_out = [this](uint8_t byte) { sent.push_back(byte); };
    m->host.hardware_need = [this](HardwareNeed need) { needs.push_back(need); };
    m->hooks = &hooks;
  }

  std::unique_ptr<Machine> m = test::bare_machine();
  CountingHooks hooks;
  std::vector<uint8_t> sent;
  std::vector<HardwareNeed> needs;
};

TEST(StateLoadEffects, ATransferInTheStateSendsNothingAndOnlyTheSceneIsChecked) {
  for (const EmulationProfile profile : {EmulationProfile::kSpecified, EmulationProfile::kHardware}) {
    SCOPED_TRACE(profile == EmulationProfile::kHardware ? "hardware" : "specified");
    SendingMachine sending(profile);
    Machine& m = *sending.m;
    const std::vector<uint8_t> state = state_encode(m);
    m.mem.io[kSb] = 0;
    m.mem.io[kSc] = 0;

    ASSERT_EQ(state_restore(m, state), StateLoadResult::Loaded);
    EXPECT_TRUE(sending.sent.empty()) << "the saved byte went to the link port again";
    EXPECT_TRUE(sending.needs.empty()) << "the load told the host what the game did before it was saved";
    EXPECT_EQ(sending.hooks.scene_checks, 1);
    EXPECT_EQ(sending.hooks.others, 0) << "a hook other than the scene check was called";
    EXPECT_EQ(m.mem.io[kSb], 'x');
    EXPECT_EQ(m.mem.io[kSc], 0x81);
    EXPECT_EQ(m.mem.io[kNr44], 0x80);
  }
}

// The console's transfer is timed: one saved with bits still to go ends
// when they have gone, and one whose SC shows it running without them (a
// state that did not keep them) runs again from its first bit. Either way it
// ends as a transfer does, sending nothing more.
TEST(StateLoadEffects, TheConsolesTransferGoesOnAndEnds) {
  struct Case {
    uint8_t bits_saved;
    uint8_t bits_loaded;
  };
  for (const Case c : {Case{3, 3}, Case{0, kSerialBits}, Case{0xC0, kSerialBits}}) {
    SCOPED_TRACE(static_cast<int>(c.bits_saved));
    SendingMachine sending(EmulationProfile::kHardware);
    Machine& m = *sending.m;
    m.serial.hw.bits_left = c.bits_saved;
    const std::vector<uint8_t> state = state_encode(m);
    m.serial.hw.bits_left = 0;
    ASSERT_EQ(state_restore(m, state), StateLoadResult::Loaded);
    EXPECT_EQ(m.serial.hw.bits_left, c.bits_loaded);
    const int32_t bit_clocks = kSerialByteClocks / kSerialBits;
    timers_step<HardwareRules>(m, bit_clocks * (c.bits_loaded - 1));
    EXPECT_EQ(m.mem.io[kSc], 0x81) << "a bit still to go";
    timers_step<HardwareRules>(m, bit_clocks);
    EXPECT_EQ(m.mem.io[kSc], 0x01);
    EXPECT_NE(m.mem.io[kIf] & kIntSerial, 0);
    EXPECT_TRUE(sending.sent.empty());
  }
}

}  // namespace
}  // namespace vantor
