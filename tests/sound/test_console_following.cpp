// In the hardware profile the sound unit follows the machine's frame
// sequencer: lengths, envelopes and the sweep count in emulated time, and the
// unit counts none of them in output samples.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/bus/io.h"
#include "core/timer/timers.h"
#include "sound/sound_fixture.h"

namespace vantor::test {
namespace {

constexpr int32_t kSequencerPeriod = 8192;  // clocks per frame sequencer step

class ConsoleFollowing : public SoundTest {
 protected:
  void SetUp() override {
    machine->profile = EmulationProfile::kHardware;
    sound_reset(unit(), machine->mem.io, EmulationProfile::kHardware);
    machine_power_on(*machine);
    io_write(*machine, kNr51, 0xFF);
    io_write(*machine, kNr50, 0x77);
  }

  // Channel 2 at volume 15 with the envelope and length given, triggered.
  void play_channel_2(uint8_t envelope, uint8_t nr21, uint8_t control) {
    io_write(*machine, kNr22, envelope);
    io_write(*machine, kNr21, nr21);
    io_write(*machine, kNr23, 0x00);
    io_write(*machine, kNr24, static_cast<uint8_t>(0x80 | control | 0x07));
  }

  void sequencer_clocks(int count) { timers_step<HardwareRules>(*machine, kSequencerPeriod * count); }

  bool heard(const StereoSamples& samples) {
    return std::any_of(samples.left.begin(), samples.left.end(), [](int16_t s) { return s != 0; });
  }
};

TEST_F(ConsoleFollowing, TheChannelStopsWhenTheMachinesLengthRunsOut) {
  play_channel_2(0xF0, 0x3F, 0x40);  // a length of one clock, enabled
  EXPECT_TRUE(heard(mix(4))) << "1024 samples: far beyond what the unit's own count would allow";
  sequencer_clocks(1);
  EXPECT_FALSE(heard(mix(1)));
}

TEST_F(ConsoleFollowing, TheVolumeStepsWithTheMachinesEnvelope) {
  play_channel_2(0xF1, 0x00, 0x00);  // down by one every envelope step
  mix(10);
  EXPECT_EQ(unit().ch2.volume, 15) << "2560 samples, and the unit counted no envelope step";
  sequencer_clocks(8);
  EXPECT_EQ(unit().ch2.volume, 14);
}

TEST_F(ConsoleFollowing, ChannelOneSoundsAtTheFrequencyTheMachinesSweepWroteBack) {
  io_write(*machine, kNr10, 0x11);  // up by x / 2 every sweep step
  io_write(*machine, kNr12, 0xF0);
  io_write(*machine, kNr13, 0x00);
  io_write(*machine, kNr14, 0x82);
  mix(10);
  EXPECT_EQ(unit().reg(kNr13) | (unit().reg(kNr14) & 0x07) << 8, 0x200) << "the unit sweeps nothing itself";
  sequencer_clocks(3);  // the sweep runs at step 2
  EXPECT_EQ(unit().reg(kNr13) | (unit().reg(kNr14) & 0x07) << 8, 0x300);
  EXPECT_TRUE(heard(mix(1)));
}

}  // namespace
}  // namespace vantor::test
