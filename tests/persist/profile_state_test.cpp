// Save states of the two emulation profiles: one layout, the hardware
// profile's extra states at the ends of their blocks, and states that load in
// the other profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/dma/oam_dma.h"
#include "core/step_loop.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "persist/state_file.h"
#include "persist/state_lcd.h"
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
// OAM DMA's page, cycles run, cycles to the start of a written transfer and
// the byte on the bus.
constexpr size_t kOamDmaSize = 4;
// The wave channel's last sample, its 16-bit clocks to the next read and
// since the last.
constexpr size_t kWaveWalkSize = 5;
// Where TIMA's reload after an overflow stands.
constexpr size_t kTimerStatesSize = 1;
// The bits a serial transfer has still to send.
constexpr size_t kSerialSize = 1;
// Where OAM DMA's progress, the wave walk and the LCD's own state begin in
// the I/O block.
constexpr size_t kOamDmaOffset = kIoBlockSize + 1 + kSoundCountersSize;
constexpr size_t kWaveWalkOffset = kOamDmaOffset + kOamDmaSize;
constexpr size_t kLcdOffset = kWaveWalkOffset + kWaveWalkSize + kTimerStatesSize + kSerialSize;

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
    m.dma.hw = {.page = 0xC1, .cycles_run = 37, .cycles_to_start = 1, .bus_value = 0x5E};
    m.timer.hw.tima_reload = TimaReload::kOverflowed;
    m.serial.hw.bits_left = 5;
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
  ASSERT_EQ(file.blocks[kIoBlock].size(), kLcdOffset + kLcdStateBytes);
  EXPECT_EQ(file.blocks[kIoBlock][kLcdOffset - kSerialSize], 5) << "the serial transfer's bits to go";
  EXPECT_EQ(file.blocks[kIoBlock][kDiv], 0x5A);
  EXPECT_EQ(file.blocks[kIoBlock][kIoBlockSize], 0x3C);
  const auto dma_begin = file.blocks[kIoBlock].begin() + kOamDmaOffset;
  const std::vector<uint8_t> dma(dma_begin, dma_begin + kOamDmaSize);
  EXPECT_EQ(dma, (std::vector<uint8_t>{0xC1, 37, 1, 0x5E}));

  m.cpu.hw.halt_bug = m.cpu.hw.stopped = m.cpu.hw.ei_delay = m.cpu.hw.locked = 0;
  m.timer.hw.divider = 0;
  m.timer.hw.tima_reload = TimaReload::kNone;
  const ApuState::Hardware saved_sound = m.apu.hw;
  m.apu = ApuState{};
  m.dma = OamDmaState{};
  load(bytes);
  EXPECT_EQ(m.dma.hw.page, 0xC1);
  EXPECT_EQ(m.dma.hw.cycles_run, 37);
  EXPECT_EQ(m.dma.hw.cycles_to_start, 1);
  EXPECT_EQ(m.dma.hw.bus_value, 0x5E);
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
// the wave channel's walk; what they hold still loads, and the reload is
// none. A byte no console state has is none too.
TEST_F(ProfileState, AHardwareStateWithoutTheTimersStatesLoadsWithNoReload) {
  use(EmulationProfile::kHardware);
  enter_hardware_states();
  StateFile file = StateFile::parse(state_encode(m));
  file.blocks[kIoBlock].resize(kOamDmaOffset + kOamDmaSize + kWaveWalkSize);
  const std::vector<uint8_t> older = file.bytes();
  file.blocks[kIoBlock].push_back(0x7F);
  const std::vector<uint8_t> unknown = file.bytes();
  for (const std::vector<uint8_t>* bytes : {&older, &unknown}) {
    m.apu.hw = {};
    m.timer.hw.tima_reload = TimaReload::kReloading;
    load(*bytes);
    EXPECT_EQ(m.apu.hw.sequencer_step, 5) << "the sound counters load";
    EXPECT_EQ(m.dma.hw.cycles_run, 37) << "so does the transfer's progress";
    EXPECT_EQ(m.timer.hw.tima_reload, TimaReload::kNone);
  }
}

// A state the hardware profile saved before it timed OAM DMA has the sound
// counters and nothing after them: it loads with no transfer running, and
// a running transfer's progress out of the console's range is brought in.
TEST_F(ProfileState, HardwareStatesWithoutOrWithBadTransferProgressLoad) {
  use(EmulationProfile::kHardware);
  enter_hardware_states();
  StateFile file = StateFile::parse(state_encode(m));
  std::vector<uint8_t>& io = file.blocks[kIoBlock];
  io.resize(kOamDmaOffset + kOamDmaSize);

  StateFile older = file;
  older.blocks[kIoBlock].resize(kOamDmaOffset);
  m.apu.hw.sequencer_step = 0;
  load(older.bytes());
  EXPECT_EQ(m.dma.hw.cycles_run, kOamDmaCycles) << "no transfer running";
  EXPECT_EQ(m.dma.hw.cycles_to_start, 0);
  EXPECT_EQ(m.apu.hw.sequencer_step, 5) << "the sound counters before it still load";

  io[kOamDmaOffset + 1] = 0xF0;
  io[kOamDmaOffset + 2] = 0x77;
  load(file.bytes());
  EXPECT_EQ(m.dma.hw.cycles_run, kOamDmaCycles);
  EXPECT_LE(m.dma.hw.cycles_to_start, 2);
}

// A state's LCD part with what no console's LCD can hold loads as a state
// without one: the LCD goes on in the part of the line its STAT mode shows.
TEST(ProfileStateLcd, AnLcdPartOutOfRangeLoadsAsAStateWithoutOne) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb", EmulationProfile::kHardware);
  Machine& m = game_boy->machine;
  for (int i = 0; i < 1000; ++i) hardware_clocks_step(m, kClocksPerCycle);
  const std::vector<uint8_t> saved = state_encode(m);
  const auto loaded_from = [&](const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(state_restore(m, saved), StateLoadResult::Loaded);
    EXPECT_EQ(state_restore(m, bytes), StateLoadResult::Loaded);
    return state_encode(m);
  };
  EXPECT_EQ(loaded_from(saved), saved) << "a state in range loads as it was saved";
  StateFile without = StateFile::parse(saved);
  without.blocks[kIoBlock].resize(kLcdOffset);
  const std::vector<uint8_t> expected = loaded_from(without.bytes());

  struct Damage {
    const char* what;
    size_t offset;  // in the LCD part
    std::vector<uint8_t> bytes;
  };
  const Damage damages[] = {
      {"a part of the line that does not exist", 0, {8}},
      {"the part before one that does not exist", 1, {200}},
      {"a part beginning at the line's end", 3, {0xC8, 0x01}},
      {"a part ending past the line", 5, {0xC9, 0x01}},
      {"a negative count", 7, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"a count past the part", 7, {0xFF, 0x01, 0x00, 0x00}},
      {"an OAM entry past the table", 17, {kOamEntries}},
      {"eleven sprites", 27, {kSpritesPerLine + 1}},
      {"a fine scroll of 8", 31, {8}},
      {"a window left of the leftmost", 32, {0xF1, 0xFF}},
      {"a window past the line", 32, {0x00, 0x01}},
      {"a stall past the line's pixels", 34, {161}},
      {"more stalls than a line has", 56, {kSpritesPerLine + 2}},
      {"a write past the line's pixels", 57, {161}},
      {"more writes than a line keeps", 217, {TransferPlan::kMaxWrites + 1}},
      {"hidden entries past the table", 15, {kOamEntries + 1}},
      {"hidden entries from past the table", 16, {kOamEntries + 1}},
  };
  for (const Damage& damage : damages) {
    StateFile damaged = StateFile::parse(saved);
    std::copy(damage.bytes.begin(), damage.bytes.end(), damaged.blocks[kIoBlock].begin() + kLcdOffset + damage.offset);
    EXPECT_EQ(loaded_from(damaged.bytes()), expected) << damage.what;
  }
}

// A state saved while a transfer runs goes on with it, in another console
// too: the same bytes end in OAM, and what the transfer holds is held again.
TEST(ProfileStateTransfer, AStateSavedDuringATransferGoesOnWithIt) {
  TempDir dir;
  auto saving = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb", EmulationProfile::kHardware);
  Machine& m = saving->machine;
  for (int i = 0; i < kOamSize; ++i) m.mem.wram[0x100 + i] = static_cast<uint8_t>(i * 3 + 1);
  const auto cycles = [](Machine& machine, int count) {
    for (int i = 0; i < count; ++i) hardware_clocks_step(machine, kClocksPerCycle);
  };
  io_write(m, kDma, 0xC1);
  cycles(m, 2 + 50);
  const std::vector<uint8_t> bytes = state_encode(m);
  cycles(m, 200);
  const auto finished = m.mem.oam;

  auto loading = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb", EmulationProfile::kHardware);
  Machine& other = loading->machine;
  ASSERT_EQ(state_restore(other, bytes), StateLoadResult::Loaded);
  EXPECT_EQ(mem_read(other, 0xC105), static_cast<uint8_t>(50 * 3 + 1)) << "work RAM's bus carries the transfer's byte";
  EXPECT_EQ(mem_read(other, 0xFE00), 0xFF);
  cycles(other, 200);
  EXPECT_EQ(other.mem.oam, finished);
  EXPECT_EQ(mem_read(other, 0xC105), 5 * 3 + 1) << "nothing held once it ends";
}

// A state saved while the wave channel plays goes on with its walk: wave
// RAM reads back at the same moments, a count at a time, and a state saved
// before the walk was kept, or one with a walk out of range, still loads.
TEST(ProfileStateWave, AStateSavedWhileTheWaveChannelPlaysGoesOnWithItsWalk) {
  TempDir dir;
  auto saving = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb", EmulationProfile::kHardware);
  Machine& m = saving->machine;
  for (uint8_t i = 0; i < 16; ++i) io_write(m, static_cast<uint8_t>(kWaveRam + i), static_cast<uint8_t>(i * 0x11));
  io_write(m, kNr30, 0x80);
  io_write(m, kNr33, 0xF1);  // a sample every 30 clocks
  io_write(m, kNr34, 0x87);
  const auto wave_reads = [](Machine& machine) {
    std::vector<uint8_t> reads;
    for (int i = 0; i < 200; ++i) {
      hardware_clocks_step(machine, 2);
      reads.push_back(io_read(machine, 0x3F));
    }
    return reads;
  };
  hardware_clocks_step(m, 1000);
  const std::vector<uint8_t> bytes = state_encode(m);
  const std::vector<uint8_t> expected = wave_reads(m);
  ASSERT_NE(std::count(expected.begin(), expected.end(), 0xFF), 200) << "the channel is read now and then";

  auto loading = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb", EmulationProfile::kHardware);
  Machine& other = loading->machine;
  ASSERT_EQ(state_restore(other, bytes), StateLoadResult::Loaded);
  EXPECT_EQ(wave_reads(other), expected);

  StateFile file = StateFile::parse(bytes);
  std::vector<uint8_t>& io = file.blocks[kIoBlock];
  std::fill_n(io.begin() + kWaveWalkOffset, kWaveWalkSize, 0xFF);
  EXPECT_EQ(state_restore(other, file.bytes()), StateLoadResult::Loaded);
  io.resize(kOamDmaOffset + kOamDmaSize);
  EXPECT_EQ(state_restore(other, file.bytes()), StateLoadResult::Loaded);
  EXPECT_EQ(other.apu.hw.wave.position, 0) << "the walk starts over";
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
  EXPECT_FALSE(oam_dma_busy(m)) << "the specified profile's transfers end within their write";
}

}  // namespace
}  // namespace vantor
