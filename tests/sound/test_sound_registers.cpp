// Register writes turned into channel parameters counted in output samples.
#include <bit>
#include <tuple>
#include <utility>

#include "sound/channels.h"
#include "sound/sound_fixture.h"

namespace vantor::test {
namespace {

// The length limit and count that a write to index sets.
std::pair<uint16_t&, uint16_t&> length_of(SoundUnit& unit, uint8_t index) {
  // The pair holds references into the unit, so a test can plant a count and then see what a write
  // does to it. An index not listed falls to channel 4.
  switch (index) {
    case kNr11: return {unit.ch1.length_limit, unit.ch1.length_count};
    case kNr21: return {unit.ch2.length_limit, unit.ch2.length_count};
    case kNr31: return {unit.ch3.length_limit, unit.ch3.length_count};
    default: return {unit.ch4.length_limit, unit.ch4.length_count};
  }
}

// Lengths are units of 1/256 second. Channels 1, 2 and 4 count 64 minus the low 6 bits, channel 3
// counts 256 minus the whole byte. 0xE0 has 32 in its low bits: 32 * 44100 / 256 = 5512 after
// truncation.
TEST_F(SoundTest, LengthWritesGiveSamplesAndRestartTheCount) {
  struct Case {
    uint8_t index;
    uint8_t value;
    uint16_t limit;
  };
  const Case cases[] = {
      {kNr11, 0x00, 11025}, {kNr11, 0xFF, 172}, {kNr21, 0x3F, 172},   {kNr21, 0xE0, 5512},
      {kNr31, 0x00, 44100}, {kNr31, 0xFF, 172}, {kNr41, 0x00, 11025}, {kNr41, 0xFF, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.index) << "=" << int(c.value));
    auto [limit, count] = length_of(unit(), c.index);
    // A stale count makes the restart visible; from 0 the check below would prove nothing.
    count = 99;
    write(c.index, c.value);
    EXPECT_EQ(limit, c.limit);
    EXPECT_EQ(count, 0);
  }
}

// The low 3 bits are the period in units of 1/64 second and the high nibble is the volume. 0x37
// gives 7 * 44100 / 64 = 4823 samples and volume 3; 0xA8 has period 0, so its direction bit has no
// effect on the period.
TEST_F(SoundTest, EnvelopeWritesSetPeriodAndVolume) {
  struct Case {
    uint8_t index;
    uint8_t value;
    uint16_t period;
    uint8_t volume;
  };
  const Case cases[] = {
      {kNr12, 0xF1, 689, 15}, {kNr12, 0x37, 4823, 3}, {kNr12, 0xA8, 0, 10},
      {kNr22, 0x51, 689, 5},  {kNr42, 0x9F, 4823, 9}, {kNr42, 0x00, 0, 0},
  };
  auto channel_of = [this](uint8_t index) -> std::tuple<uint16_t&, uint16_t&, uint8_t&> {
    if (index == kNr12) return {unit().ch1.env_period, unit().ch1.env_count, unit().ch1.volume};
    if (index == kNr22) return {unit().ch2.env_period, unit().ch2.env_count, unit().ch2.volume};
    return {unit().ch4.env_period, unit().ch4.env_count, unit().ch4.volume};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.index) << "=" << int(c.value));
    auto [period, count, volume] = channel_of(c.index);
    count = 7;
    write(c.index, c.value);
    EXPECT_EQ(period, c.period);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(volume, c.volume);
  }
}

// Bits 6-4 count units of 1/128 second: 1 gives 44100 / 128 = 344 and 7 gives 2411, both
// truncated. Time 0 turns the sweep off, and channel 2 stays at 0 because it has no sweep
// register.
TEST_F(SoundTest, SweepTimeSetsPeriodOfChannelOneOnly) {
  unit().ch1.sweep_count = 5;
  write(kNr10, 0x10);
  EXPECT_EQ(unit().ch1.sweep_period, 344);
  EXPECT_EQ(unit().ch1.sweep_count, 0);
  write(kNr10, 0x7F);
  EXPECT_EQ(unit().ch1.sweep_period, 2411);
  write(kNr10, 0x0F);
  EXPECT_EQ(unit().ch1.sweep_period, 0);
  EXPECT_EQ(unit().ch2.sweep_period, 0);
}

TEST(SoundFrequency, SquareAndWaveIncrementsWrapFromHalfTheCap) {
  EXPECT_EQ(square_frequency(1792), 512u);
  // The division truncates before the multiplication: 512 * 65536 / 44100 = 760, times 8 duty
  // steps is 6080. The wave channel has 32 samples per period, hence the 32 below.
  EXPECT_EQ(square_increment(512), 6080u);
  EXPECT_EQ(wave_frequency(1792), 256u);
  EXPECT_EQ(wave_increment(256), 380u * 32);
  // f × 65536 overflows signed 32 bits: the phase runs backwards.
  EXPECT_EQ(square_frequency(2046), kFrequencyCap);
  // 131072 / 1 is capped at 65535. 65535 * 65536 read as signed is -65536, which divided by 44100
  // gives -1, times 8 steps is -8.
  EXPECT_EQ(square_frequency(2047), kFrequencyCap);
  EXPECT_EQ(static_cast<int32_t>(square_increment(kFrequencyCap)), -8);
  EXPECT_EQ(static_cast<int32_t>(wave_increment(wave_frequency(2047))), -32);
  // x = 2044 gives 32768 Hz, and 32768 * 65536 = 2^31 is the first product to turn negative. x =
  // 2043 gives 26214 Hz and still fits.
  EXPECT_LT(static_cast<int32_t>(square_increment(square_frequency(2044))), 0);
  EXPECT_GT(static_cast<int32_t>(square_increment(square_frequency(2043))), 0);
}

// The frequency is 524288 / r / 2^(s + 1), with r = 0 counting as one half. 0xF7 gives 524288 / 7
// / 65536, truncated to 1.
TEST(SoundFrequency, NoiseIsCappedAndNeverWraps) {
  struct Case {
    uint8_t nr43;
    uint32_t frequency;
  };
  const Case cases[] = {
      {0x00, kFrequencyCap},  // r=0, s=0: 524288
      {0x01, kFrequencyCap},  // r=1, s=0: 262144
      {0xF7, 1},              // r=7, s=15
      {0x42, 8192},           // r=2, s=4: 262144 / 32
      {0x20, 131072},         // r=0, s=2 before the cap
      {0x08, kFrequencyCap},  // the width bit plays no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.nr43));
    // The table may hold values from before the cap, such as 131072, so the cap is applied here.
    EXPECT_EQ(noise_frequency(c.nr43), std::min(c.frequency, kFrequencyCap));
  }
  // Noise divides unsigned: 65535 * 65536 / 44100 = 97390, where the square channel's signed
  // division gives -1. There is no factor of 8, since one bit lasts 65536 phase units.
  EXPECT_EQ(noise_increment(kFrequencyCap), 97390u);
  EXPECT_EQ(noise_increment(1), 1u);
}

TEST_F(SoundTest, SquareTriggerRestartsTheChannelAndClearsItsBit) {
  for (const uint8_t control : {kNr14, kNr24}) {
    SCOPED_TRACE(int(control));
    SquareChannel& channel = control == kNr14 ? unit().ch1 : unit().ch2;
    // The registers of a channel lie next to each other, so control - 2 is its envelope register
    // and control - 3 its length register.
    write(control - 2, 0xB3);  // volume 11
    write(control - 3, 0x3F);  // length 172
    // These fields are set directly, past the registers, so that each value checked below has to
    // come from the trigger.
    channel.phase = 1234;
    channel.length_count = 50;
    channel.env_count = 60;
    channel.sweep_count = 70;
    channel.volume = 2;
    // 0xC5 is the trigger, the length stop and 5 as the high bits of x. The page keeps 0x45, and
    // the volume comes back from NR12 or NR22.
    write(control, 0xC5);
    EXPECT_EQ(machine->mem.io[control], 0x45);
    EXPECT_EQ(channel.phase, 0u);
    EXPECT_EQ(channel.length_count, 0);
    EXPECT_EQ(channel.env_count, 0);
    EXPECT_EQ(channel.sweep_count, 0);
    EXPECT_EQ(channel.volume, 11);
    EXPECT_EQ(channel.length_limit, 172) << "a trigger keeps the length";
  }
}

// Unlike NR14 and NR24, NR44 reads back with bit 7 still set. The planted phase of 99 shows
// whether a write restarted the channel.
TEST_F(SoundTest, NoiseTriggerKeepsItsBit) {
  write(kNr42, 0x70);
  unit().ch4.phase = 99;
  write(kNr44, 0x80);
  EXPECT_EQ(machine->mem.io[kNr44], 0x80);
  EXPECT_EQ(unit().ch4.phase, 0u);
  EXPECT_EQ(unit().ch4.volume, 7);
  unit().ch4.phase = 99;
  write(kNr44, 0x40);
  EXPECT_EQ(unit().ch4.phase, 99u) << "no trigger without bit 7";
}

TEST_F(SoundTest, PlainRegistersAreStoredAsWritten) {
  const uint8_t stored_only[] = {kNr30, kNr32, kNr33, kNr34, kNr43, kNr50, kNr51, kNr52, 0x15, 0x1F, 0x27, 0x3F};
  for (const uint8_t index : stored_only) {
    write(index, 0x5A);
    EXPECT_EQ(machine->mem.io[index], 0x5A) << std::hex << int(index);
  }
}

// IF lies just below the sound registers and LCDC just above, and they share the I/O page, so a
// range wrong by one would overwrite them.
TEST_F(SoundTest, WritesOutsideTheSoundRegistersAreIgnored) {
  machine->mem.io[kLcdc] = 0x91;
  machine->mem.io[kIf] = 0x01;
  write(kLcdc, 0x00);
  write(kIf, 0x1F);
  EXPECT_EQ(machine->mem.io[kLcdc], 0x91);
  EXPECT_EQ(machine->mem.io[kIf], 0x01);
}

TEST_F(SoundTest, ResetClearsChannelsAndRegistersAndBindsChannels) {
  power_on();
  play_square(1, 1792);
  play_square(2, 1000);
  write(kNr10, 0x77);
  write(kNr31, 0x00);
  write(kNr44, 0x80);
  mix(2);
  sound_reset(unit(), machine->mem.io);
  EXPECT_EQ(unit().ch1.phase, 0u);
  EXPECT_EQ(unit().ch1.length_limit, 0);
  EXPECT_EQ(unit().ch1.sweep_period, 0);
  EXPECT_EQ(unit().ch2.volume, 0);
  EXPECT_EQ(unit().ch3.length_limit, 0);
  EXPECT_EQ(unit().ch4.volume, 0);
  EXPECT_EQ(unit().ch1.first_register, kNr10);
  // Channel 2 has no sweep register, so its base is one below NR21. Duty, envelope and frequency
  // then have the same offsets from first_register in both square channels.
  EXPECT_EQ(unit().ch2.first_register, kNr21 - 1);
  for (int i = kNr10; i < kWaveRam + 16; ++i) EXPECT_EQ(machine->mem.io[i], 0) << i;
  // Every length is 0, so even with the sound on the channels are silent.
  write(kNr52, 0x80);
  // Routing and volume are opened fully, so neither can be the reason for the silence.
  write(kNr51, 0xFF);
  write(kNr50, 0x77);
  const StereoSamples out = mix(1);
  for (int16_t s : out.left) ASSERT_EQ(s, 0);
}

TEST_F(SoundTest, NoiseTableIsTheSameAtEveryResetAndOnEveryMachine) {
  const auto first = unit().ch4.noise_bits;
  // Spoiling the table shows that a reset builds it again rather than leaving it alone.
  unit().ch4.noise_bits.fill(0xAA);
  sound_reset(unit(), machine->mem.io);
  EXPECT_EQ(unit().ch4.noise_bits, first);
  auto other = std::make_unique<SoundUnit>();
  EXPECT_EQ(other->ch4.noise_bits, first) << "a machine never reset has the table too";
  int ones = 0;
  for (uint8_t byte : first) ones += std::popcount(byte);
  // The wide bounds rule out a table that is empty or nearly constant without fixing its exact
  // contents.
  EXPECT_GT(ones, kNoiseTableBits / 3);
  EXPECT_LT(ones, kNoiseTableBits * 2 / 3);
}

}  // namespace
}  // namespace vantor::test
