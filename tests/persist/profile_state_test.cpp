// Save states of the two emulation profiles: one layout, the hardware
// profile's extra states at the ends of their blocks, and states that load in
// the other profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/bus/io.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "persist/state_file.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using namespace test;

constexpr size_t kRegisterBlockSize = 14;
constexpr size_t kIoBlockSize = 256;
// The sequencer step, four 16-bit lengths, four volumes and envelope timers,
// the 16-bit sweep frequency, its timer and two flags.
constexpr size_t kSoundCountersSize = 1 + 8 + 4 + 4 + 2 + 3;
// Where TIMA's reload after an overflow stands.
constexpr size_t kTimerStatesSize = 1;

class ProfileState : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<GameBoy> game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb");
  Machine& m = game_boy->machine;

  void use(EmulationProfile profile) { m.profile = profile; }

  // The hardware profile's states, each set.
  void enter_hardware_states() {
    m.cpu.hw.halt_bug = 1;
    m.cpu.hw.stopped = 1;
    m.cpu.hw.ei_delay = 1;
    m.cpu.hw.locked = 1;
    m.timer.hw.divider = 0x5A3C;
    m.mem.io[kDiv] = 0x5A;
    m.apu.hw.sequencer_step = 5;
    m.apu.hw.length = {1, 64, 200, 0};
    m.apu.hw.volume[3] = 9;
    m.apu.hw.envelope_timer[1] = 7;
    m.apu.hw.sweep_frequency = 0x5A3;
    m.apu.hw.sweep_timer = 2;
    m.apu.hw.sweep_on = true;
    m.apu.hw.sweep_subtracted = true;
    m.timer.hw.tima_reload = TimaReload::kOverflowed;
  }

  void load(const std::vector<uint8_t>& bytes) { ASSERT_EQ(state_restore(m, bytes), StateLoadResult::Loaded); }
};

TEST_F(ProfileState, TheSpecifiedProfileWritesTheFixedBlocks) {
  enter_hardware_states();
  const StateFile file = StateFile::parse(state_encode(m));
  EXPECT_EQ(file.blocks[kRegisterBlock].size(), kRegisterBlockSize);
  EXPECT_EQ(file.blocks[kIoBlock].size(), kIoBlockSize);
}

TEST_F(ProfileState, TheHardwareProfileAddsItsStatesAtTheEndsOfTheirBlocks) {
  enter_hardware_states();
  const StateFile specified = StateFile::parse(state_encode(m));
  use(EmulationProfile::kHardware);
  const std::vector<uint8_t> bytes = state_encode(m);
  const StateFile file = StateFile::parse(bytes);
  for (int block = 0; block < kStateBlocks; ++block) {
    const std::vector<uint8_t>& own = specified.blocks[block];
    EXPECT_TRUE(std::equal(own.begin(), own.end(), file.blocks[block].begin()))
        << "block " << block << " starts as the specified profile writes it";
  }
  const std::vector<uint8_t> extras(file.blocks[kRegisterBlock].begin() + kRegisterBlockSize,
                                    file.blocks[kRegisterBlock].end());
  EXPECT_EQ(extras, (std::vector<uint8_t>{1, 1, 1, 1}));
  ASSERT_EQ(file.blocks[kIoBlock].size(), kIoBlockSize + 1 + kSoundCountersSize + kTimerStatesSize);
  EXPECT_EQ(file.blocks[kIoBlock][kDiv], 0x5A);
  EXPECT_EQ(file.blocks[kIoBlock][kIoBlockSize], 0x3C);

  m.cpu.hw.halt_bug = m.cpu.hw.stopped = m.cpu.hw.ei_delay = m.cpu.hw.locked = 0;
  m.timer.hw.divider = 0;
  m.timer.hw.tima_reload = TimaReload::kNone;
  const ApuState::Hardware saved_sound = m.apu.hw;
  m.apu = ApuState{};
  load(bytes);
  EXPECT_EQ(m.apu.hw.sequencer_step, saved_sound.sequencer_step);
  EXPECT_EQ(m.apu.hw.length, saved_sound.length);
  EXPECT_EQ(m.apu.hw.volume, saved_sound.volume);
  EXPECT_EQ(m.apu.hw.envelope_timer, saved_sound.envelope_timer);
  EXPECT_EQ(m.apu.hw.sweep_frequency, saved_sound.sweep_frequency);
  EXPECT_EQ(m.apu.hw.sweep_timer, saved_sound.sweep_timer);
  EXPECT_TRUE(m.apu.hw.sweep_on);
  EXPECT_TRUE(m.apu.hw.sweep_subtracted);
  EXPECT_EQ(m.cpu.hw.halt_bug, 1);
  EXPECT_EQ(m.cpu.hw.stopped, 1);
  EXPECT_EQ(m.cpu.hw.ei_delay, 1);
  EXPECT_EQ(m.cpu.hw.locked, 1);
  EXPECT_EQ(m.timer.hw.divider, 0x5A3C);
  EXPECT_EQ(io_read(m, kDiv), 0x5A);
  EXPECT_EQ(m.timer.hw.tima_reload, TimaReload::kOverflowed);
}

// States saved before the timer's states were kept end their I/O block with
// the sound counters, which still load; the reload is then none. A byte no
// console state has is none too.
TEST_F(ProfileState, AHardwareStateWithoutTheTimersStatesLoadsWithNoReload) {
  use(EmulationProfile::kHardware);
  enter_hardware_states();
  StateFile file = StateFile::parse(state_encode(m));
  file.blocks[kIoBlock].resize(kIoBlockSize + 1 + kSoundCountersSize);
  const std::vector<uint8_t> older = file.bytes();
  file.blocks[kIoBlock].push_back(0x7F);
  const std::vector<uint8_t> unknown = file.bytes();
  for (const std::vector<uint8_t>* bytes : {&older, &unknown}) {
    m.apu.hw = {};
    m.timer.hw.tima_reload = TimaReload::kReloading;
    load(*bytes);
    EXPECT_EQ(m.apu.hw.sequencer_step, 5) << "the sound counters load";
    EXPECT_EQ(m.timer.hw.tima_reload, TimaReload::kNone);
  }
}

// Both ways: what one profile saved, the other loads as far as it knows it.
TEST_F(ProfileState, AHardwareStateLoadsInTheSpecifiedProfile) {
  use(EmulationProfile::kHardware);
  enter_hardware_states();
  m.cpu.cpu_registers.pc = 0x4321;
  m.mem.io[0x90] = 0x77;
  const std::vector<uint8_t> bytes = state_encode(m);

  use(EmulationProfile::kSpecified);
  m.cpu.hw.halt_bug = m.cpu.hw.stopped = m.cpu.hw.ei_delay = m.cpu.hw.locked = 0;
  m.cpu.cpu_registers.pc = 0;
  m.mem.io[0x90] = 0;
  load(bytes);
  EXPECT_EQ(m.cpu.cpu_registers.pc, 0x4321);
  EXPECT_EQ(m.mem.io[0x90], 0x77);
  EXPECT_EQ(m.cpu.hw.stopped + m.cpu.hw.locked + m.cpu.hw.halt_bug + m.cpu.hw.ei_delay, 0)
      << "states it does not have stay off";
  EXPECT_EQ(StateFile::parse(state_encode(m)).blocks[kRegisterBlock].size(), kRegisterBlockSize);
}

TEST_F(ProfileState, ASpecifiedStateLoadsInTheHardwareProfileWithItsStatesOff) {
  m.cpu.cpu_registers.pc = 0x4321;
  m.mem.io[kDiv] = 0x12;
  const std::vector<uint8_t> bytes = state_encode(m);

  use(EmulationProfile::kHardware);
  enter_hardware_states();
  m.serial.hw.bits_left = 3;
  load(bytes);
  EXPECT_EQ(m.cpu.cpu_registers.pc, 0x4321);
  EXPECT_EQ(m.cpu.hw.stopped + m.cpu.hw.locked + m.cpu.hw.halt_bug + m.cpu.hw.ei_delay, 0);
  EXPECT_EQ(m.timer.hw.divider, 0x1200) << "DIV as saved, its low byte from 0";
  EXPECT_EQ(m.serial.hw.bits_left, 0) << "no transfer was running";
}

}  // namespace
}  // namespace vantor
