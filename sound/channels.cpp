#include "sound/channels.h"

#include <algorithm>
#include <random>

#include "core/apu/sound_registers.h"
#include "core/machine.h"

namespace vantor {

namespace {

constexpr int kAmplitudeStep = 512;  // per unit of volume or wave sample
constexpr uint32_t kNoiseSeed = 100;

// Each duty cycle has 8 steps, high from step 0 up to this many steps:
// 1 0 0 0 0 0 0 0, 1 1 0 0 0 0 0 0, 1 1 1 1 0 0 0 0, 1 1 1 1 1 1 0 0.
constexpr uint32_t kDutyHighSteps[4] = {1, 2, 4, 6};

// Phase bits 16-18 are the duty step, 16-20 the wave sample.
constexpr uint32_t kStepBits = 16;
constexpr uint32_t kStep = 1u << kStepBits;
constexpr uint32_t kDutyCycle = 8u << kStepBits;
constexpr uint32_t kWaveCycle = 32u << kStepBits;

uint16_t frequency_value(const SoundUnit& unit, uint8_t low_register) {
  return frequency_of(unit.reg(low_register), unit.reg(static_cast<uint8_t>(low_register + 1)));
}

// f × 65536 is formed in signed 32 bits, so from f = 32768 on it wraps to a
// negative number and the channel's phase runs backwards. Games that ask for
// such frequencies are beyond hearing anyway; the wrap is kept as it is.
int32_t signed_steps_per_sample(uint32_t frequency) { return static_cast<int32_t>(frequency << 16) / kSampleRate; }

// Runs end at the next clock of the channel or at the end of the call; this
// stands for "no clock within the call".
constexpr uint32_t kNoClock = kMixFrames;

// Samples until the length count reaches its limit (the count is below it).
uint32_t samples_to_length_end(uint16_t count, uint16_t limit) { return limit - count; }

// A channel counts its length in samples; once the count reaches the limit,
// it either stays there (length stop set: the channel is silent) or starts
// over. samples never takes the count past the limit.
void advance_length(uint16_t& count, uint16_t limit, bool stop, uint32_t samples) {
  count = static_cast<uint16_t>(count + samples);
  if (count == limit && !stop) count = 0;
}

uint32_t samples_to_envelope_step(uint16_t count, uint16_t period) { return period == 0 ? kNoClock : period - count; }

// samples never takes the count past the period.
void advance_envelope(uint8_t& volume, uint16_t& count, uint16_t period, uint8_t envelope, uint32_t samples) {
  if (period == 0) return;
  count = static_cast<uint16_t>(count + samples);
  if (count != period) return;
  count = 0;
  envelope_step(volume, envelope);
}

// Samples during which a phase moving by step per sample stays below edge,
// starting from position below it. The caller takes all three modulo the
// power-of-two cycle of the phase bits it looks at (the edge may equal the
// cycle). A step that jumps past the edge and wraps round into the same
// stretch still ends the run there: runs may end early, never late. With a
// step of 0 the phase stands still.
uint32_t samples_below(uint32_t position, uint32_t edge, uint32_t step) {
  if (step == 0) return kNoClock;
  return (edge - position + step - 1) / step;
}

// One sweep step on channel 1: shifts x, writes it back to NR13/NR14 as the
// hardware does, and returns it.
uint16_t sweep_step(SoundUnit& unit, uint16_t x) {
  const uint8_t nr10 = unit.reg(kNr10);
  x = sweep_target(x, nr10);
  if (!(nr10 & kSweepDownBit)) x = std::min(x, kMaxFrequencyValue);
  store_frequency(unit.reg(kNr13), unit.reg(kNr14), x);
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

uint32_t square_increment(uint32_t frequency) { return static_cast<uint32_t>(signed_steps_per_sample(frequency) * 8); }

uint32_t wave_increment(uint32_t frequency) { return static_cast<uint32_t>(signed_steps_per_sample(frequency) * 32); }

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

void MixSums::add(bool to_left, bool to_right, uint32_t start, uint32_t count, int16_t level) {
  silent = false;
  if (to_left) {
    for (uint32_t i = start; i < start + count; ++i) left[i] = static_cast<int16_t>(left[i] + level);
  }
  if (to_right) {
    for (uint32_t i = start; i < start + count; ++i) right[i] = static_cast<int16_t>(right[i] + level);
  }
}

void square_render(SoundUnit& unit, SquareChannel& channel, Routing routing, MixSums& sums) {
  const uint8_t first = channel.first_register;
  const uint32_t high_end = kDutyHighSteps[duty_of(unit.reg(first + kSquareDutyLength))] << kStepBits;
  const bool stop = unit.reg(first + kSquareFrequencyHigh) & kLengthStopBit;
  const uint8_t envelope = unit.reg(first + kSquareEnvelope);
  uint16_t x = frequency_value(unit, first + kSquareFrequencyLow);
  uint32_t increment = square_increment(square_frequency(x));
  for (uint32_t done = 0; done < kMixFrames;) {
    if (channel.length_count >= channel.length_limit) return;  // silent from here on
    uint32_t run = std::min({kMixFrames - done, samples_to_length_end(channel.length_count, channel.length_limit),
                             samples_to_envelope_step(channel.env_count, channel.env_period)});
    // Greater, not equal: a sweep step comes every sweep_period + 1 samples.
    if (channel.sweep_period != 0) run = std::min<uint32_t>(run, channel.sweep_period + 1u - channel.sweep_count);
    if (channel.volume != 0 && routing.heard()) {
      const uint32_t position = channel.phase & (kDutyCycle - 1);
      const bool high = position < high_end;
      run = std::min(run, samples_below(position, high ? high_end : kDutyCycle, increment & (kDutyCycle - 1)));
      if (high) sums.add(routing.left, routing.right, done, run, static_cast<int16_t>(channel.volume * kAmplitudeStep));
    }
    channel.phase += run * increment;
    advance_length(channel.length_count, channel.length_limit, stop, run);
    advance_envelope(channel.volume, channel.env_count, channel.env_period, envelope, run);
    done += run;
    if (channel.sweep_period == 0) continue;
    channel.sweep_count = static_cast<uint16_t>(channel.sweep_count + run);
    if (channel.sweep_count > channel.sweep_period) {
      x = sweep_step(unit, x);
      increment = square_increment(swept_frequency(x));
      channel.sweep_count = 0;
    }
  }
}

void wave_render(SoundUnit& unit, Routing routing, MixSums& sums) {
  WaveChannel& channel = unit.ch3;
  const uint32_t increment = wave_increment(wave_frequency(frequency_value(unit, kNr33)));
  const uint8_t level = wave_level_of(unit.reg(kNr32));
  const bool stop = unit.reg(kNr34) & kLengthStopBit;
  // A muted channel still runs its phase and length, so it resumes in step.
  const bool audible = level != 0 && (unit.reg(kNr30) & kWaveOnBit) && routing.heard();
  for (uint32_t done = 0; done < kMixFrames;) {
    if (channel.length_count >= channel.length_limit) return;  // silent from here on
    uint32_t run = std::min(kMixFrames - done, samples_to_length_end(channel.length_count, channel.length_limit));
    if (audible) {
      const uint32_t position = channel.phase & (kWaveCycle - 1);
      const uint32_t next_sample = (position | (kStep - 1)) + 1;
      run = std::min(run, samples_below(position, next_sample, increment & (kWaveCycle - 1)));
      const uint32_t index = position >> kStepBits;
      const uint8_t packed = unit.reg(static_cast<uint8_t>(kWaveRam + index / 2));
      const uint8_t value = (index & 1) ? (packed & 0x0F) : (packed >> 4);
      if (value != 0)
        sums.add(routing.left, routing.right, done, run, static_cast<int16_t>((value * kAmplitudeStep) >> (level - 1)));
    }
    channel.phase += run * increment;
    advance_length(channel.length_count, channel.length_limit, stop, run);
    done += run;
  }
}

namespace {

// Noise high enough to sound like noise shifts at nearly every sample, so an
// audible run is rendered sample by sample.
void add_noise(const NoiseChannel& channel, uint32_t increment, uint32_t mask, Routing routing, MixSums& sums,
               uint32_t start, uint32_t count) {
  const int16_t level = static_cast<int16_t>(channel.volume * kAmplitudeStep);
  uint32_t phase = channel.phase;
  for (uint32_t i = start; i < start + count; ++i) {
    const int16_t sample = noise_bit(channel, (phase >> kStepBits) & mask) ? level : 0;
    if (routing.left) sums.left[i] = static_cast<int16_t>(sums.left[i] + sample);
    if (routing.right) sums.right[i] = static_cast<int16_t>(sums.right[i] + sample);
    phase += increment;
  }
  sums.silent = false;
}

}  // namespace

void noise_render(SoundUnit& unit, Routing routing, MixSums& sums) {
  NoiseChannel& channel = unit.ch4;
  const uint8_t nr43 = unit.reg(kNr43);
  const uint32_t increment = noise_increment(noise_frequency(nr43));
  const uint32_t mask = (nr43 & kNoiseShortBit) ? 0x7F : 0x7FFF;
  const bool stop = unit.reg(kNr44) & kLengthStopBit;
  const uint8_t envelope = unit.reg(kNr42);
  for (uint32_t done = 0; done < kMixFrames;) {
    if (channel.length_count >= channel.length_limit) return;  // silent from here on
    const uint32_t run = std::min({kMixFrames - done, samples_to_length_end(channel.length_count, channel.length_limit),
                                   samples_to_envelope_step(channel.env_count, channel.env_period)});
    if (channel.volume != 0 && routing.heard()) add_noise(channel, increment, mask, routing, sums, done, run);
    channel.phase += run * increment;
    advance_envelope(channel.volume, channel.env_count, channel.env_period, envelope, run);
    advance_length(channel.length_count, channel.length_limit, stop, run);
    done += run;
  }
}

}  // namespace vantor
