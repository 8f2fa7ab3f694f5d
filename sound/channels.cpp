#include "sound/channels.h"

#include <algorithm>
#include <random>

#include "core/machine.h"
#include "sound/register_bits.h"

namespace vantor {

namespace {

constexpr int kAmplitudeStep = 512;  // per unit of volume or wave sample
constexpr uint8_t kMaxVolume = 15;
constexpr uint32_t kNoiseSeed = 100;

constexpr uint8_t kDutyTable[4][8] = {
    {1, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 0, 0},
};

uint16_t frequency_value(const SoundUnit& unit, uint8_t low_register) {
  const uint8_t high = unit.reg(static_cast<uint8_t>(low_register + 1)) & kFrequencyHighMask;
  return static_cast<uint16_t>((high << 8) | unit.reg(low_register));
}

// f × 65536 is formed in signed 32 bits, so from f = 32768 on it wraps to a
// negative number and the channel's phase runs backwards. Games that ask for
// such frequencies are beyond hearing anyway; the wrap is kept as it is.
int32_t signed_steps_per_sample(uint32_t frequency) {
  return static_cast<int32_t>(frequency << 16) / kSampleRate;
}

// A channel counts its length in samples; once the count reaches the limit,
// it either stays there (length stop set: the channel is silent) or starts over.
void advance_length(uint16_t& count, uint16_t limit, bool stop) {
  ++count;
  if (count == limit && !stop) count = 0;
}

void advance_envelope(uint8_t& volume, uint16_t& count, uint16_t period, bool up) {
  if (period == 0) return;
  ++count;
  if (count != period) return;
  count = 0;
  if (up && volume < kMaxVolume) ++volume;
  if (!up && volume > 0) --volume;
}

// One sweep step on channel 1: shifts x, writes it back to NR13/NR14 as the
// hardware does, and returns it.
uint16_t sweep_step(SoundUnit& unit, uint16_t x) {
  const uint8_t nr10 = unit.reg(kNr10);
  const uint16_t delta = x >> sweep_shift_of(nr10);
  if (nr10 & kSweepDownBit) {
    x = static_cast<uint16_t>(x - delta);
  } else {
    x = std::min<uint16_t>(static_cast<uint16_t>(x + delta), kMaxFrequencyValue);
  }
  unit.reg(kNr13) = static_cast<uint8_t>(x);
  unit.reg(kNr14) = static_cast<uint8_t>((unit.reg(kNr14) & ~kFrequencyHighMask) | (x >> 8));
  unit.sweep_wrote_frequency = true;
  return x;
}

// After a sweep the frequency keeps only its low 16 bits and is not capped:
// x = 2046 and 2047 give 0, and the phase stands still.
uint32_t swept_frequency(uint16_t x) { return (131072u / (2048u - x)) & 0xFFFFu; }

bool noise_bit(const NoiseChannel& channel, uint32_t position) {
  return (channel.noise_bits[position / 8] >> (position % 8)) & 1;
}

}  // namespace

uint32_t square_frequency(uint16_t x) { return std::min(131072u / (2048u - x), kFrequencyCap); }

uint32_t wave_frequency(uint16_t x) { return std::min(65536u / (2048u - x), kFrequencyCap); }

// Each unit of f moves the noise on by one bit per second: f is the clock of
// the Game Boy's noise shift register.
uint32_t noise_frequency(uint8_t nr43) {
  const uint32_t ratio = nr43 & 0x07;
  const uint32_t shift = (nr43 >> 4) + 1u;
  const uint32_t base = ratio == 0 ? 1048576u : 524288u / ratio;
  return std::min(base >> shift, kFrequencyCap);
}

uint32_t square_increment(uint32_t frequency) {
  return static_cast<uint32_t>(signed_steps_per_sample(frequency) * 8);
}

uint32_t wave_increment(uint32_t frequency) {
  return static_cast<uint32_t>(signed_steps_per_sample(frequency) * 32);
}

uint32_t noise_increment(uint32_t frequency) { return (frequency << 16) / kSampleRate; }

// Any deterministic generator serves as long as every reset builds the same
// table; minstd_rand's sequence is fixed by the C++ standard, unlike rand().
void noise_table_init(NoiseChannel& channel) {
  std::minstd_rand generator(kNoiseSeed);
  channel.noise_bits.fill(0);
  uint8_t level = 0;
  for (uint32_t i = 0; i < kNoiseTableBits; ++i) {
    if (generator() & 1) level ^= 1;
    channel.noise_bits[i / 8] |= static_cast<uint8_t>(level << (i % 8));
  }
}

void square_render(SoundUnit& unit, SquareChannel& channel, ChannelSamples& out) {
  const uint8_t first = channel.first_register;
  const uint8_t duty_register = first + kSquareDutyLength;
  const uint8_t envelope_register = first + kSquareEnvelope;
  const uint8_t control_register = first + kSquareFrequencyHigh;
  uint16_t x = frequency_value(unit, first + kSquareFrequencyLow);
  uint32_t increment = square_increment(square_frequency(x));
  for (int16_t& sample : out) {
    if (channel.length_count >= channel.length_limit) {
      sample = 0;
      continue;
    }
    const uint8_t step = (channel.phase >> 16) & 0x07;
    sample = static_cast<int16_t>(kDutyTable[duty_of(unit.reg(duty_register))][step] *
                                  channel.volume * kAmplitudeStep);
    channel.phase += increment;
    advance_length(channel.length_count, channel.length_limit,
                   unit.reg(control_register) & kLengthStopBit);
    advance_envelope(channel.volume, channel.env_count, channel.env_period,
                     unit.reg(envelope_register) & kEnvelopeUpBit);
    if (channel.sweep_period == 0) continue;
    ++channel.sweep_count;
    // Greater, not equal: a sweep step comes every sweep_period + 1 samples.
    if (channel.sweep_count > channel.sweep_period) {
      x = sweep_step(unit, x);
      increment = square_increment(swept_frequency(x));
      channel.sweep_count = 0;
    }
  }
}

void wave_render(SoundUnit& unit, ChannelSamples& out) {
  WaveChannel& channel = unit.ch3;
  const uint32_t increment = wave_increment(wave_frequency(frequency_value(unit, kNr33)));
  const uint8_t level = wave_level_of(unit.reg(kNr32));
  // A muted channel still runs its phase and length, so it resumes in step.
  const bool audible = level != 0 && (unit.reg(kNr30) & kWaveOnBit);
  for (int16_t& sample : out) {
    if (channel.length_count >= channel.length_limit) {
      sample = 0;
      continue;
    }
    const uint8_t index = (channel.phase >> 16) & 0x1F;
    const uint8_t packed = unit.reg(static_cast<uint8_t>(kWaveRam + index / 2));
    const uint8_t value = (index & 1) ? (packed & 0x0F) : (packed >> 4);
    sample = audible ? static_cast<int16_t>((value * kAmplitudeStep) >> (level - 1)) : 0;
    channel.phase += increment;
    advance_length(channel.length_count, channel.length_limit, unit.reg(kNr34) & kLengthStopBit);
  }
}

void noise_render(SoundUnit& unit, ChannelSamples& out) {
  NoiseChannel& channel = unit.ch4;
  const uint8_t nr43 = unit.reg(kNr43);
  const uint32_t increment = noise_increment(noise_frequency(nr43));
  const uint32_t mask = (nr43 & kNoiseShortBit) ? 0x7F : 0x7FFF;
  for (int16_t& sample : out) {
    if (channel.length_count >= channel.length_limit) {
      sample = 0;
      continue;
    }
    const bool bit = noise_bit(channel, (channel.phase >> 16) & mask);
    sample = static_cast<int16_t>(bit * channel.volume * kAmplitudeStep);
    channel.phase += increment;
    advance_envelope(channel.volume, channel.env_count, channel.env_period,
                     unit.reg(kNr42) & kEnvelopeUpBit);
    advance_length(channel.length_count, channel.length_limit, unit.reg(kNr44) & kLengthStopBit);
  }
}

}  // namespace vantor
