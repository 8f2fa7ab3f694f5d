// The sound registers as the hardware profile shows them to the program.
#include <gtest/gtest.h>

#include "core/bus/io.h"
#include "core/step_loop.h"
#include "core/timer/timers.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

class ConsoleSoundRegisters : public ::testing::Test {
 protected:
  ConsoleSoundRegisters() {
    m->profile = EmulationProfile::kHardware;
    machine_power_on(*m);
  }
  std::unique_ptr<Machine> m = test::bare_machine();
};

TEST_F(ConsoleSoundRegisters, UnusedAndWriteOnlyBitsReadAsOne) {
  const std::pair<uint8_t, uint8_t> cases[] = {{kNr10, 0x80}, {kNr11, 0x3F}, {kNr13, 0xFF}, {kNr14, 0xBF},
                                               {kNr30, 0x7F}, {kNr32, 0x9F}, {kNr41, 0xFF}, {0x27, 0xFF}};
  for (auto [offset, read_as_one] : cases) {
    io_write(*m, offset, 0x00);
    EXPECT_EQ(io_read(*m, offset), read_as_one) << std::hex << int(offset);
  }
  io_write(*m, kWaveRam, 0x5A);
  EXPECT_EQ(io_read(*m, kWaveRam), 0x5A);
}

TEST_F(ConsoleSoundRegisters, Nr52ShowsTheChannelsATriggerStartsAndADacOffStops) {
  io_write(*m, kNr12, 0xF0);
  io_write(*m, kNr14, 0x80);
  io_write(*m, kNr22, 0x00);  // channel 2's DAC off: its trigger starts nothing
  io_write(*m, kNr24, 0x80);
  EXPECT_EQ(io_read(*m, kNr52), 0xF1);
  io_write(*m, kNr12, 0x07);
  EXPECT_EQ(io_read(*m, kNr52), 0xF0);
}

TEST_F(ConsoleSoundRegisters, SwitchedOffTheRegistersClearAndOnlyLengthsAndWaveRamTakeWrites) {
  io_write(*m, kNr50, 0x77);
  io_write(*m, kNr52, 0x00);
  EXPECT_EQ(io_read(*m, kNr50), 0x00);
  EXPECT_EQ(io_read(*m, kNr52), 0x70);
  io_write(*m, kNr50, 0x55);
  io_write(*m, kNr11, 0xC5);  // the duty bits are not taken
  io_write(*m, kNr41, 0x12);
  io_write(*m, kWaveRam, 0x34);
  EXPECT_EQ(m->mem.io[kNr50], 0x00);
  EXPECT_EQ(m->mem.io[kNr11], 0x05);
  EXPECT_EQ(m->mem.io[kNr41], 0x12);
  EXPECT_EQ(m->mem.io[kWaveRam], 0x34);
  io_write(*m, kNr52, 0x80);
  io_write(*m, kNr50, 0x55);
  EXPECT_EQ(io_read(*m, kNr50), 0x55);
}

// The frame sequencer counts once per 8192 clocks of the divider, from step
// 0 after power-on: lengths on the even steps, the sweep on 2 and 6.
class FrameSequencer : public ConsoleSoundRegisters {
 protected:
  static constexpr int32_t kSequencerPeriod = 8192;

  void sequencer_clocks(int count) { timers_step<HardwareRules>(*m, kSequencerPeriod * count); }

  // Channel 2 with its DAC on and a length of length_clocks.
  void play_channel_2(uint8_t length_clocks, uint8_t nr24) {
    io_write(*m, kNr22, 0xF0);
    io_write(*m, kNr21, static_cast<uint8_t>(64 - length_clocks));
    io_write(*m, kNr24, nr24);
  }

  bool channel_2_plays() { return (io_read(*m, kNr52) & 0x02) != 0; }
};

TEST_F(FrameSequencer, TheLengthStopsTheChannelOnlyWhenEnabled) {
  play_channel_2(2, 0xC0);  // steps 0 and 2 count it out
  sequencer_clocks(2);
  EXPECT_TRUE(channel_2_plays());
  sequencer_clocks(1);
  EXPECT_FALSE(channel_2_plays());

  play_channel_2(1, 0x80);
  sequencer_clocks(8);
  EXPECT_TRUE(channel_2_plays()) << "without the length enabled the channel plays on";
}

// In the first half of a length period (the last step counted the lengths)
// enabling the length counts it once more, and a trigger that reloads a
// spent length reloads one less.
TEST_F(FrameSequencer, EnablingTheLengthInTheFirstHalfCountsItOnceMore) {
  sequencer_clocks(1);
  play_channel_2(2, 0x80);
  io_write(*m, kNr24, 0x40);
  sequencer_clocks(2);  // steps 1 and 2
  EXPECT_FALSE(channel_2_plays());

  play_channel_2(64, 0x00);  // a length of 64 is written as 0
  m->apu.hw.length[1] = 0;
  io_write(*m, kNr24, 0xC0);
  EXPECT_EQ(m->apu.hw.length[1], 63);
  EXPECT_TRUE(channel_2_plays());
}

TEST_F(FrameSequencer, ADivWriteThatClearsItsBitCountsOnce) {
  timers_step<HardwareRules>(*m, kSequencerPeriod / 2);  // the bit is set now
  play_channel_2(1, 0xC0);
  io_write(*m, kDiv, 0);
  EXPECT_FALSE(channel_2_plays());
}

TEST_F(FrameSequencer, TheSweepStopsChannel1OnOverflowAndAfterSubtractingThenAdding) {
  const auto trigger_channel_1 = [&](uint8_t nr10, uint16_t frequency) {
    io_write(*m, kNr10, nr10);
    io_write(*m, kNr12, 0xF0);
    io_write(*m, kNr13, static_cast<uint8_t>(frequency));
    io_write(*m, kNr14, static_cast<uint8_t>(0x80 | frequency >> 8));
    return (io_read(*m, kNr52) & 0x01) != 0;
  };
  EXPECT_FALSE(trigger_channel_1(0x01, 0x7FF)) << "the trigger's own check overflows";
  EXPECT_TRUE(trigger_channel_1(0x11, 0x500));
  sequencer_clocks(2);
  EXPECT_TRUE(io_read(*m, kNr52) & 0x01);
  // Step 2 sweeps to 0x780 and writes it back; the step after that would
  // overflow, which the console checks at once.
  sequencer_clocks(1);
  EXPECT_EQ(m->mem.io[kNr13] | (m->mem.io[kNr14] & 0x07) << 8, 0x780);
  EXPECT_FALSE(io_read(*m, kNr52) & 0x01);

  EXPECT_TRUE(trigger_channel_1(0x19, 0x400));
  io_write(*m, kNr10, 0x11);
  EXPECT_FALSE(io_read(*m, kNr52) & 0x01);
}

// The wave channel at frequency 2032 reads a sample every 32 clocks, the
// first (sample 1, in 0xFF30) 38 clocks after its trigger; wave RAM holds
// 0x00, 0x11, ... 0xFF.
class WaveChannelPlaying : public ConsoleSoundRegisters {
 protected:
  static constexpr int32_t kFirstRead = 38;
  static constexpr int32_t kPeriod = 32;

  WaveChannelPlaying() { start(); }

  // From power-on, the channel just triggered.
  void start() {
    machine_power_on(*m);
    for (uint8_t i = 0; i < 16; ++i) io_write(*m, static_cast<uint8_t>(kWaveRam + i), static_cast<uint8_t>(i * 0x11));
    io_write(*m, kNr30, 0x80);
    io_write(*m, kNr33, 0xF0);
    trigger();
  }

  void trigger() { io_write(*m, kNr34, 0x87); }
  void run(int32_t clocks) { hardware_clocks_step(*m, clocks); }
  // The clocks after the trigger at which the channel reads sample n.
  static int32_t read_of_sample(int n) { return kFirstRead + (n - 1) * kPeriod; }

  std::array<uint8_t, 16> wave_ram() const {
    std::array<uint8_t, 16> bytes{};
    std::copy_n(m->mem.io.begin() + kWaveRam, bytes.size(), bytes.begin());
    return bytes;
  }
};

TEST_F(WaveChannelPlaying, ReadsGiveTheByteTheChannelReadsOnlyAsItReadsIt) {
  struct Case {
    int32_t clocks;  // after the trigger
    uint8_t read;    // at 0xFF3F
  };
  const Case cases[] = {{0, 0xFF},
                        {read_of_sample(1) - 2, 0xFF},
                        {read_of_sample(1), 0x00},
                        {read_of_sample(1) + 2, 0xFF},
                        {read_of_sample(2), 0x11},
                        {read_of_sample(3), 0x11},
                        {read_of_sample(4), 0x22},
                        {read_of_sample(31), 0xFF},
                        {read_of_sample(32), 0x00}};
  int32_t now = 0;
  for (const Case& c : cases) {
    run(c.clocks - now);
    now = c.clocks;
    EXPECT_EQ(io_read(*m, 0x3F), c.read) << "at clock " << c.clocks;
  }
  io_write(*m, kNr30, 0x00);  // stopped, wave RAM is the processor's again
  EXPECT_EQ(io_read(*m, 0x3F), 0xFF);
  EXPECT_EQ(io_read(*m, 0x31), 0x11);
}

TEST_F(WaveChannelPlaying, WritesReachTheByteTheChannelReadsOnlyAsItReadsIt) {
  run(read_of_sample(5) - 2);
  io_write(*m, 0x3F, 0xA5);  // lost
  run(2);
  io_write(*m, 0x3F, 0x5A);  // into 0xFF32, the byte of sample 5
  std::array<uint8_t, 16> expected{};
  for (uint8_t i = 0; i < 16; ++i) expected[i] = static_cast<uint8_t>(i * 0x11);
  expected[2] = 0x5A;
  EXPECT_EQ(wave_ram(), expected);
}

// The walk keeps its pace over a DIV write and over many turns of the
// 16-bit divider, run a machine cycle at a time as the processor runs it.
// A new frequency counts from the next read on.
TEST_F(WaveChannelPlaying, KeepsItsPaceOverDivWritesAndTurnsOfTheDivider) {
  run(read_of_sample(1) - 10);
  io_write(*m, kDiv, 0);
  run(8);
  EXPECT_EQ(io_read(*m, 0x3F), 0xFF);
  run(2);
  EXPECT_EQ(io_read(*m, 0x3F), 0x00);

  io_write(*m, kNr33, 0xF1);    // 30 clocks a sample, which 65536 is no multiple of
  constexpr int kReads = 4400;  // to sample 17 of a later round, in 0xFF38
  for (int32_t left = kPeriod + (kReads - 1) * 30; left > 0; left -= 4) run(std::min(left, 4));
  EXPECT_EQ(io_read(*m, 0x3F), 0x88);
}

// A retrigger two clocks before the channel reads a sample rewrites the
// head of wave RAM with what that read takes; at any other moment it
// changes nothing.
TEST_F(WaveChannelPlaying, ARetriggerAsTheChannelReadsRewritesTheHeadOfWaveRam) {
  struct Case {
    int32_t clocks;  // after the trigger
    std::array<uint8_t, 4> head;
  };
  const Case cases[] = {
      {read_of_sample(2) - 2, {0x11, 0x11, 0x22, 0x33}},   // byte 1: the first byte only
      {read_of_sample(4) - 2, {0x22, 0x11, 0x22, 0x33}},   // byte 2
      {read_of_sample(16) - 2, {0x88, 0x99, 0xAA, 0xBB}},  // byte 8: its row of four
      {read_of_sample(30) - 2, {0xCC, 0xDD, 0xEE, 0xFF}},  // byte 15
      {read_of_sample(16) - 4, {0x00, 0x11, 0x22, 0x33}},  // a count too early
      {read_of_sample(16), {0x00, 0x11, 0x22, 0x33}},      // as it reads
  };
  for (const Case& c : cases) {
    start();
    run(c.clocks);
    trigger();
    const std::array<uint8_t, 16> bytes = wave_ram();
    EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), bytes.begin())) << "at clock " << c.clocks;
    EXPECT_EQ(bytes[4], 0x44);
  }
}

TEST(SpecifiedSoundRegisters, ReadBackAsWritten) {
  auto m = test::bare_machine();
  machine_power_on(*m);
  io_write(*m, kNr52, 0x00);
  io_write(*m, kNr50, 0x55);
  io_write(*m, kNr10, 0x00);
  EXPECT_EQ(io_read(*m, kNr50), 0x55);
  EXPECT_EQ(io_read(*m, kNr10), 0x00);
}

}  // namespace
}  // namespace vantor
