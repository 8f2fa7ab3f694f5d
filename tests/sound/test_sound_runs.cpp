// The renderers skip from one change of a channel's output to the next. Here
// a plain model that steps every sample, one rule at a time, checks them:
// random register writes go to both, and every sample and every counter must
// agree after each mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <utility>

#include "core/apu/sound_registers.h"
#include "sound/channels.h"
#include "sound/sound.h"

namespace vantor::test {
namespace {

using Samples = std::array<int, kMixFrames>;

void step_length(uint16_t& count, uint16_t limit, bool stop) {
  if (++count == limit && !stop) count = 0;
}

void step_envelope(uint8_t& volume, uint16_t& count, uint16_t period, bool up) {
  if (period == 0 || ++count != period) return;
  count = 0;
  if (up && volume < 15) ++volume;
  if (!up && volume > 0) --volume;
}

uint16_t frequency_value(const SoundUnit& unit, uint8_t low) {
  return static_cast<uint16_t>(((unit.reg(low + 1) & 7) << 8) | unit.reg(low));
}

Samples model_square(SoundUnit& unit, SquareChannel& ch) {
  static constexpr int kDuty[4][8] = {
      {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 0, 0}};
  const uint8_t first = ch.first_register;
  uint16_t x = frequency_value(unit, first + 3);
  uint32_t increment = square_increment(square_frequency(x));
  Samples out{};
  for (int& sample : out) {
    if (ch.length_count >= ch.length_limit) continue;
    sample = kDuty[unit.reg(first + 1) >> 6][(ch.phase >> 16) & 7] * ch.volume * 512;
    ch.phase += increment;
    step_length(ch.length_count, ch.length_limit, unit.reg(first + 4) & 0x40);
    step_envelope(ch.volume, ch.env_count, ch.env_period, unit.reg(first + 2) & 0x08);
    if (ch.sweep_period == 0 || ++ch.sweep_count <= ch.sweep_period) continue;
    ch.sweep_count = 0;
    const uint8_t nr10 = unit.reg(kNr10);
    const uint16_t delta = x >> (nr10 & 7);
    x = (nr10 & 0x08) ? x - delta : std::min(x + delta, 2047);
    unit.reg(kNr13) = static_cast<uint8_t>(x);
    unit.reg(kNr14) = static_cast<uint8_t>((unit.reg(kNr14) & 0xF8) | (x >> 8));
    increment = square_increment((131072u / (2048u - x)) & 0xFFFF);
  }
  return out;
}

Samples model_wave(SoundUnit& unit) {
  WaveChannel& ch = unit.ch3;
  const uint32_t increment = wave_increment(wave_frequency(frequency_value(unit, kNr33)));
  const int level = (unit.reg(kNr32) >> 5) & 3;
  const bool on = level != 0 && (unit.reg(kNr30) & 0x80);
  Samples out{};
  for (int& sample : out) {
    if (ch.length_count >= ch.length_limit) continue;
    const uint32_t index = (ch.phase >> 16) & 31;
    const uint8_t packed = unit.reg(static_cast<uint8_t>(kWaveRam + index / 2));
    const int value = (index & 1) ? (packed & 0x0F) : (packed >> 4);
    sample = on ? (value * 512) >> (level - 1) : 0;
    ch.phase += increment;
    step_length(ch.length_count, ch.length_limit, unit.reg(kNr34) & 0x40);
  }
  return out;
}

Samples model_noise(SoundUnit& unit) {
  NoiseChannel& ch = unit.ch4;
  const uint32_t increment = noise_increment(noise_frequency(unit.reg(kNr43)));
  const uint32_t mask = (unit.reg(kNr43) & 0x08) ? 0x7F : 0x7FFF;
  Samples out{};
  for (int& sample : out) {
    if (ch.length_count >= ch.length_limit) continue;
    const uint32_t bit = (ch.phase >> 16) & mask;
    sample = ((ch.noise_bits[bit / 8] >> (bit % 8)) & 1) * ch.volume * 512;
    ch.phase += increment;
    step_envelope(ch.volume, ch.env_count, ch.env_period, unit.reg(kNr42) & 0x08);
    step_length(ch.length_count, ch.length_limit, unit.reg(kNr44) & 0x40);
  }
  return out;
}

void model_mix(SoundUnit& unit, int16_t* buffer) {
  if (!(unit.reg(kNr52) & 0x80)) {
    std::fill_n(buffer, kMixFrames * 2, 0);
    return;
  }
  const std::array<Samples, 4> channels = {model_square(unit, unit.ch1), model_square(unit, unit.ch2), model_wave(unit),
                                           model_noise(unit)};
  const uint8_t nr50 = unit.reg(kNr50);
  const uint8_t nr51 = unit.reg(kNr51);
  for (int i = 0; i < kMixFrames; ++i) {
    int left = 0;
    int right = 0;
    for (int c = 0; c < 4; ++c) {
      if (nr51 & (0x10 << c)) left += channels[c][i];
      if (nr51 & (0x01 << c)) right += channels[c][i];
    }
    buffer[2 * i] = static_cast<int16_t>(std::clamp((left * ((nr50 >> 4) & 7)) >> 3, -32768, 32767));
    buffer[2 * i + 1] = static_cast<int16_t>(std::clamp((right * (nr50 & 7)) >> 3, -32768, 32767));
  }
}

void expect_same_square(const SquareChannel& a, const SquareChannel& b, int channel) {
  SCOPED_TRACE(channel);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.length_count, b.length_count);
  EXPECT_EQ(a.env_count, b.env_count);
  EXPECT_EQ(a.sweep_count, b.sweep_count);
}

void expect_same_channels(const SoundUnit& a, const SoundUnit& b) {
  expect_same_square(a.ch1, b.ch1, 1);
  expect_same_square(a.ch2, b.ch2, 2);
  EXPECT_EQ(a.ch3.phase, b.ch3.phase);
  EXPECT_EQ(a.ch3.length_count, b.ch3.length_count);
  EXPECT_EQ(a.ch4.phase, b.ch4.phase);
  EXPECT_EQ(a.ch4.volume, b.ch4.volume);
  EXPECT_EQ(a.ch4.length_count, b.ch4.length_count);
  EXPECT_EQ(a.ch4.env_count, b.ch4.env_count);
  EXPECT_EQ(a.registers, b.registers) << "the sweep's write-back";
}

// Register values that reach the edges: the frequencies whose phase runs
// backwards or stands still, the shortest lengths, shift-0 sweeps, envelopes
// both ways, quiet sides, the 7-bit noise.
uint8_t interesting_value(uint8_t index, std::mt19937& random) {
  auto pick = [&random](std::initializer_list<uint8_t> values) { return values.begin()[random() % values.size()]; };
  switch (index) {
    case kNr10: return pick({0x00, 0x11, 0x17, 0x18, 0x1F, 0x71, 0x7A, 0x22});
    case kNr11:
    case kNr21:
    case kNr41: return pick({0x00, 0x3F, 0x80, 0xC0, 0x7E, 0x3A});
    case kNr12:
    case kNr22:
    case kNr42: return pick({0xF0, 0xF1, 0x08, 0x09, 0x0F, 0x80, 0x00, 0x3B});
    case kNr13:
    case kNr23:
    case kNr33: return pick({0x00, 0xFA, 0xFC, 0xFE, 0xFF, 0x83, 0x10});
    case kNr14:
    case kNr24:
    case kNr34: return pick({0x87, 0xC7, 0x86, 0xC0, 0x07, 0x47, 0x85});
    case kNr44: return pick({0x80, 0xC0, 0x00, 0x40});
    case kNr30: return pick({0x80, 0x00});
    case kNr31: return pick({0x00, 0xFF, 0xF0, 0x80});
    case kNr32: return pick({0x20, 0x40, 0x60, 0x00});
    case kNr43: return pick({0x00, 0x08, 0x11, 0x29, 0x57, 0xF7, 0x3C});
    case kNr50: return pick({0x77, 0x70, 0x07, 0x00, 0x35});
    case kNr51: return pick({0xFF, 0x11, 0x01, 0xF0, 0x0F, 0x00, 0x84});
    case kNr52: return pick({0x80, 0x80, 0x80, 0x00});
    default: return static_cast<uint8_t>(random());  // wave RAM and unused bytes
  }
}

TEST(SoundRuns, EveryMixEqualsTheSampleBySampleModel) {
  auto fast = std::make_unique<SoundUnit>();
  auto model = std::make_unique<SoundUnit>();
  IoPage fast_io{};
  IoPage model_io{};
  sound_reset(*fast, fast_io);
  sound_reset(*model, model_io);
  std::mt19937 random(2026);
  std::array<int16_t, kMixFrames * 2> fast_out{};
  std::array<int16_t, kMixFrames * 2> model_out{};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    for (int w = random() % 4; w > 0; --w) {
      const auto index = static_cast<uint8_t>(kSoundFirstRegister + random() % kSoundRegisterCount);
      const uint8_t value = interesting_value(index, random);
      sound_write<SpecifiedRules>(*fast, fast_io, index, value);
      sound_write<SpecifiedRules>(*model, model_io, index, value);
    }
    sound_mix(*fast, fast_out.data());
    model_mix(*model, model_out.data());
    ASSERT_EQ(fast_out, model_out);
    expect_same_channels(*fast, *model);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vantor::test
