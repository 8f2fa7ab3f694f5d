// What each channel sounds like in the mixed output.
#include <algorithm>
#include <cmath>

#include "sound/sound_fixture.h"

namespace vantor::test {
namespace {

// An edge is a zero sample followed by a nonzero one, so a tone already high at sample 0 loses its
// first edge and callers allow for one. count must not exceed samples.size().
int rising_edges(const std::vector<int16_t>& samples, size_t count) {
  int edges = 0;
  for (size_t i = 1; i < count; ++i) edges += samples[i - 1] == 0 && samples[i] != 0;
  return edges;
}

// The low part of these waves is 0, not negative, so nonzero means high. An empty vector would
// give 0.0 / 0, which is NaN.
double high_fraction(const std::vector<int16_t>& samples) {
  const auto high = std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  return static_cast<double>(high) / samples.size();
}

bool any_sound(const std::vector<int16_t>& samples, size_t from, size_t to) {
  return std::any_of(samples.begin() + from, samples.begin() + to, [](int16_t s) { return s != 0; });
}

// Reads the unit's own registers, where a sweep shows up before sound_sync_io copies it to the I/O
// page. The low 3 bits of NR14 go above the 8 of NR13: 0x46 and 0x00 give 0x600.
uint16_t channel1_frequency_register(const SoundUnit& unit) {
  return static_cast<uint16_t>((unit.reg(kNr14) & 7) << 8 | unit.reg(kNr13));
}

TEST_F(SoundTest, SquareToneHasTheFrequencyOfItsRegister) {
  struct Case {
    uint16_t x;
    double hertz;
  };
  // The tone is 131072 / (2048 - x) Hz: x = 1792 leaves 256, which gives 512 Hz.
  const Case cases[] = {{1792, 512}, {1024, 128}, {2020, 131072.0 / 28}, {0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    sound_reset(unit(), machine->mem.io);
    power_on();
    play_square(1, c.x);
    // 44100 / 256 rounds down to 172 calls, so one more is needed to cover a full second. The
    // edges in that second are then the frequency in hertz.
    const StereoSamples out = mix(kSampleRate / kMixFrames + 1);
    // Half a percent absorbs the truncated phase step (6080 instead of about 6087 at 512 Hz); the
    // 1 absorbs an edge lost at the start or end.
    EXPECT_NEAR(rising_edges(out.left, kSampleRate), c.hertz, c.hertz * 0.005 + 1);
  }
}

TEST_F(SoundTest, DutyCyclesGiveTheirShareOfHighSamples) {
  const double shares[] = {1.0 / 8, 2.0 / 8, 4.0 / 8, 6.0 / 8};
  for (uint8_t duty = 0; duty < 4; ++duty) {
    SCOPED_TRACE(int(duty));
    sound_reset(unit(), machine->mem.io);
    power_on();
    play_square(2, 1792, duty);
    const StereoSamples out = mix(100);
    EXPECT_NEAR(high_fraction(out.left), shares[duty], 0.01);
    EXPECT_EQ(*std::max_element(out.left.begin(), out.left.end()), kLoudest);
  }
}

TEST_F(SoundTest, EnvelopeFadesOneStepEvery689Samples) {
  power_on();
  play_square(1, 2000, 3);
  write(kNr12, 0xF1);
  write(kNr14, 0x87);  // trigger again so the volume starts at 15
  // 45 calls make 11520 samples: the 15 steps take 10335 and leave 1185 to show that volume 0 is
  // silent.
  const StereoSamples out = mix(45);
  constexpr int kStep = 689;
  for (int level = 15; level >= 1; --level) {
    const int from = (15 - level) * kStep;
    const auto loudest = *std::max_element(out.left.begin() + from, out.left.begin() + from + kStep);
    // One volume unit is 512 and the master volume scales by 7/8, so level 15 peaks at 6720 and
    // level 1 at 448. The tone repeats about every 16 samples, so each window holds a high one.
    EXPECT_EQ(loudest, level * 512 * 7 / 8) << "volume " << level;
  }
  EXPECT_FALSE(any_sound(out.left, 15 * kStep, out.left.size()));
}

TEST_F(SoundTest, EnvelopeRisesToFifteenAndWithoutStepsStaysPut) {
  power_on();
  play_square(1, 2000, 3);
  write(kNr12, 0x09);  // volume 0, up, one step per 689 samples
  write(kNr14, 0x87);
  // 11520 samples hold 16 envelope steps, one more than the climb from 0 to 15 takes, so the upper
  // limit is reached and tested.
  mix(45);
  EXPECT_EQ(unit().ch1.volume, 15);
  write(kNr12, 0x80);  // volume 8, no envelope
  mix(45);
  EXPECT_EQ(unit().ch1.volume, 8);
}

TEST_F(SoundTest, EnvelopeAndSweepCountWithTheirOwnPeriods) {
  power_on();
  play_square(1, 1000);
  write(kNr12, 0xF1);
  write(kNr10, 0x17);  // sweep every 345 samples, shift 7
  write(kNr14, 0x83);
  mix(2);
  // 512 samples: one envelope step after 689 has not come yet ...
  EXPECT_EQ(unit().ch1.env_count, 512);
  // ... but the sweep stepped after sample 345, not 344.
  EXPECT_EQ(unit().ch1.sweep_count, 512 - 345);
  mix(1);
  EXPECT_EQ(unit().ch1.env_count, 768 - 689);
  // Writing NR10 clears the sweep count, so the next 2560 samples count from 0. Time 7 gives a
  // period of 2411, and the step comes when the count exceeds it, after 2412 samples, leaving 148.
  write(kNr10, 0x77);
  mix(10);
  EXPECT_EQ(unit().ch1.sweep_count, 2560 - 2412);
}

TEST_F(SoundTest, LengthStopSilencesTheChannelOnlyWithBitSix) {
  power_on();
  play_square(1, 2000, 2, 0x40, 63);  // 172 samples, then silence
  StereoSamples out = mix(4);
  EXPECT_TRUE(any_sound(out.left, 150, 172));
  EXPECT_FALSE(any_sound(out.left, 172, out.left.size()));

  play_square(1, 2000, 2, 0x00, 63);  // the count starts over instead
  out = mix(4);
  EXPECT_TRUE(any_sound(out.left, 172, out.left.size()));
}

TEST_F(SoundTest, WritingTheLengthAgainRevivesAStoppedChannel) {
  power_on();
  play_square(1, 2000, 2, 0x40, 63);
  mix(2);
  // Writing the length clears the count, and a count below the limit is enough for the channel to
  // go on; no trigger is needed. With bit 6 still set it stops again after 172 samples.
  write(kNr11, 0xBF);
  const StereoSamples out = mix(1);
  EXPECT_TRUE(any_sound(out.left, 0, 172));
  EXPECT_FALSE(any_sound(out.left, 172, out.left.size()));
}

TEST_F(SoundTest, SweepUpDoublesTheFrequencyValueUntil2047) {
  power_on();
  write(kNr10, 0x10);  // every 345 samples, up, shift 0
  play_square(1, 256, 2, 0x40);
  const uint16_t expected[] = {256, 512, 1024, 2047, 2047};
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(channel1_frequency_register(unit()), expected[step]) << "step " << step;
    // Whole calls take the next step, since x is read at the start of each call.
    while (unit().ch1.sweep_count + kMixFrames <= 345) mix(1);
    // This call crosses sample 345. From a count of 0, one whole call leaves 256; another would
    // pass 345, so the loop ends and this call steps after 89 samples, leaving a count of 167.
    mix(1);
  }
  EXPECT_EQ(unit().reg(kNr14) & 0xF8, 0x40) << "bits 7-3 of NR14 are kept";
}

// At x = 2047 the division gives 131072. The start of a call caps that at 65535, but a sweep step
// keeps its low 16 bits, which are 0, so the phase stops until the next call reads x again.
TEST_F(SoundTest, SweptTo2047ThePhaseStandsStillUntilTheNextCall) {
  power_on();
  write(kNr10, 0x10);
  play_square(1, 2047);
  write(kNr10, 0x10);  // restart the sweep count
  uint32_t phase = unit().ch1.phase;
  mix(1);
  // x = 2047 written: capped frequency, the phase runs back 8 per sample.
  EXPECT_EQ(phase - unit().ch1.phase, 8u * kMixFrames);
  phase = unit().ch1.phase;
  mix(1);
  // The sweep step after sample 345 leaves x at 2047 with frequency 0.
  EXPECT_EQ(phase - unit().ch1.phase, 8u * (345 - kMixFrames));
}

// Shift 0 makes the amount subtracted x itself: 1500 - 1500 = 0 at the first step, after sample
// 345.
TEST_F(SoundTest, SweepDownWithShiftZeroDropsToZero) {
  power_on();
  write(kNr10, 0x18);
  play_square(1, 1500);
  mix(2);
  EXPECT_EQ(channel1_frequency_register(unit()), 0);
}

TEST_F(SoundTest, SweptFrequencyReachesTheIoPageOnTheEmulationThread) {
  power_on();
  write(kNr10, 0x11);  // up, shift 1
  play_square(1, 0x400, 2, 0x40);
  mix(2);
  EXPECT_EQ(channel1_frequency_register(unit()), 0x600);
  EXPECT_EQ(machine->mem.io[kNr13], 0x00) << "the audio thread leaves the page alone";
  EXPECT_EQ(machine->mem.io[kNr14], 0x44);
  // The sweep changed the unit's registers alone: 0x400 + 0x200 = 0x600. This call brings the page
  // up to date, so NR14 goes from 0x44 to 0x46.
  sound_sync_io(unit(), machine->mem.io);
  EXPECT_EQ(machine->mem.io[kNr13], 0x00);
  EXPECT_EQ(machine->mem.io[kNr14], 0x46);
  mix(2);              // 0x600 + 0x300 stops at 2047
  write(kNr50, 0x77);  // any sound write carries it over too
  EXPECT_EQ(machine->mem.io[kNr13], 0xFF);
  EXPECT_EQ(machine->mem.io[kNr14], 0x47);
}

TEST_F(SoundTest, FrequenciesAtTheTopRunThePhaseBackwards) {
  power_on();
  play_square(1, 2047);
  mix(1);
  EXPECT_EQ(unit().ch1.phase, 0u - 8 * kMixFrames);
}

TEST_F(SoundTest, WaveChannelPlaysItsSamplesAtFourLevels) {
  struct Case {
    uint8_t nr30;
    uint8_t nr32;
    int16_t loudest;
  };
  // Bits 6-5 of NR32 choose the level: 1 full, 2 half, 3 a quarter, 0 mute. 0xDF has 2 there and
  // its other bits set or clear make no difference. NR30 without bit 7 mutes as well.
  const Case cases[] = {
      {0x80, 0x20, kLoudest}, {0x80, 0x40, kLoudest / 2}, {0x80, 0x60, kLoudest / 4}, {0x80, 0x00, 0},
      {0x00, 0x20, 0},        {0x80, 0xDF, kLoudest / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.nr30) << "/" << int(c.nr32));
    sound_reset(unit(), machine->mem.io);
    power_on();
    for (int i = 0; i < 16; ++i) write(kWaveRam + i, 0xF0);  // 15, 0, 15, 0 ...
    write(kNr30, c.nr30);
    write(kNr32, c.nr32);
    write(kNr33, 0x00);
    write(kNr34, 0x07);
    // A reset leaves the length limit at 0, which keeps the channel silent. This write allows
    // 44100 samples and starts the sound without a trigger.
    write(kNr31, 0x00);
    const StereoSamples out = mix(4);
    EXPECT_EQ(*std::max_element(out.left.begin(), out.left.end()), c.loudest);
    EXPECT_EQ(*std::min_element(out.left.begin(), out.left.end()), 0);
  }
}

TEST_F(SoundTest, WaveSamplesPlayHighNibbleFirst) {
  power_on();
  write(kWaveRam, 0xF0);
  write(kNr30, 0x80);
  write(kNr32, 0x20);
  write(kNr31, 0x00);  // x = 0: 32 Hz, about 43 output samples per wave sample
  const StereoSamples out = mix(1);
  EXPECT_EQ(out.left[0], kLoudest);
  EXPECT_EQ(out.left[40], kLoudest);
  EXPECT_EQ(out.left[50], 0);
}

TEST_F(SoundTest, MutedWaveChannelStillAdvances) {
  power_on();
  write(kNr30, 0x00);
  write(kNr31, 0xFF);  // 172 samples
  write(kNr34, 0x47);
  mix(1);
  EXPECT_NE(unit().ch3.phase, 0u);
  // Muting changes the level, not the counters. With bit 6 set the count rests at its limit after
  // 172 of the 256 samples.
  EXPECT_EQ(unit().ch3.length_count, 172);
}

TEST_F(SoundTest, SevenBitNoiseRepeatsTheFirst128BitsOfTheSequence) {
  auto noise = [this](uint8_t nr43) {
    sound_reset(unit(), machine->mem.io);
    power_on();
    write(kNr41, 0x00);
    write(kNr42, 0xF0);
    write(kNr43, nr43);
    write(kNr44, 0x80);
    return mix(4).left;
  };
  const std::vector<int16_t> long_mode = noise(0x00);
  const std::vector<int16_t> short_mode = noise(0x08);
  // r = 0, s = 0: 65535 bits per second, 97390 phase steps per sample.
  const uint32_t increment = 97390;
  std::vector<int> heard(128, -1);
  for (size_t i = 0; i < short_mode.size(); ++i) {
    // Each sample moves about 1.49 bits on, so some bits are skipped and the bit must be worked
    // out from the phase. The product stays below 2^32 for these 1024 samples.
    const uint32_t bit = static_cast<uint32_t>(i) * increment >> 16;
    if (bit < 128) {
      EXPECT_EQ(short_mode[i], long_mode[i]) << "sample " << i;
    }
    // Folding the bit onto 128 places makes each later pass compare with the first sample heard
    // there; -1 marks a place not heard yet.
    int& first = heard[bit % 128];
    if (first < 0) first = short_mode[i];
    EXPECT_EQ(short_mode[i], first) << "bit " << bit;
  }
  // Sample 100 is already at bit 148, past the 128 bits that both modes share.
  EXPECT_NE(std::vector<int16_t>(long_mode.begin() + 100, long_mode.end()),
            std::vector<int16_t>(short_mode.begin() + 100, short_mode.end()));
}

}  // namespace
}  // namespace vantor::test
