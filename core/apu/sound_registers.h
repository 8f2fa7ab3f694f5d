// The sound registers' bits and fields, and the two steps both profiles'
// counters take from them: the sweep's next frequency and the envelope's
// next volume. The specified sound unit counts them in output samples, the
// hardware profile's frame sequencer in emulated time; what one step does
// is the same for both.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vantor {

inline constexpr uint8_t kTriggerBit = 0x80;         // NR14, NR24, NR34, NR44
inline constexpr uint8_t kLengthStopBit = 0x40;      // NR14, NR24, NR34, NR44
inline constexpr uint8_t kEnvelopeUpBit = 0x08;      // NR12, NR22, NR42
inline constexpr uint8_t kSweepDownBit = 0x08;       // NR10
inline constexpr uint8_t kWaveOnBit = 0x80;          // NR30
inline constexpr uint8_t kNoiseShortBit = 0x08;      // NR43: 7-bit sequence
inline constexpr uint8_t kSoundOnBit = 0x80;         // NR52
inline constexpr uint8_t kFrequencyHighMask = 0x07;  // NRx4 bits 2-0
inline constexpr uint8_t kShortLengthMask = 0x3F;    // NR11, NR21, NR41
inline constexpr uint16_t kMaxFrequencyValue = 2047;
inline constexpr uint8_t kMaxVolume = 15;

// Offsets from a square channel's first register.
enum SquareRegister : uint8_t {
  kSquareSweep = 0,
  kSquareDutyLength = 1,
  kSquareEnvelope = 2,
  kSquareFrequencyLow = 3,
  kSquareFrequencyHigh = 4,
};

inline uint8_t duty_of(uint8_t nrx1) { return nrx1 >> 6; }
inline uint8_t initial_volume_of(uint8_t envelope) { return envelope >> 4; }
inline uint8_t envelope_step_of(uint8_t envelope) { return envelope & 0x07; }
inline uint8_t sweep_time_of(uint8_t nr10) { return (nr10 >> 4) & 0x07; }
inline uint8_t sweep_shift_of(uint8_t nr10) { return nr10 & 0x07; }
inline uint8_t short_length_of(uint8_t nrx1) { return nrx1 & kShortLengthMask; }
inline uint8_t wave_level_of(uint8_t nr32) { return (nr32 >> 5) & 0x03; }
inline uint8_t left_volume_of(uint8_t nr50) { return (nr50 >> 4) & 0x07; }
inline uint8_t right_volume_of(uint8_t nr50) { return nr50 & 0x07; }

// The 11-bit frequency value of NRx3 (low byte) and NRx4 (bits 2-0).
inline uint16_t frequency_of(uint8_t nrx3, uint8_t nrx4) {
  return static_cast<uint16_t>((nrx4 & kFrequencyHighMask) << 8 | nrx3);
}

// Writes frequency back into NRx3 and NRx4, as the sweep does; NRx4 keeps
// its other bits.
inline void store_frequency(uint8_t& nrx3, uint8_t& nrx4, uint16_t frequency) {
  nrx3 = static_cast<uint8_t>(frequency);
  nrx4 = static_cast<uint8_t>((nrx4 & ~kFrequencyHighMask) | (frequency >> 8));
}

// The frequency one sweep step moves x to: x >> shift less or more, as NR10
// says. An addition may pass kMaxFrequencyValue; what then happens is each
// profile's rule.
inline uint16_t sweep_target(uint16_t x, uint8_t nr10) {
  const uint16_t delta = x >> sweep_shift_of(nr10);
  return static_cast<uint16_t>((nr10 & kSweepDownBit) ? x - delta : x + delta);
}

// One envelope step: the volume one up or down, as the envelope register
// says, within 0-15.
inline void envelope_step(uint8_t& volume, uint8_t envelope) {
  if (envelope & kEnvelopeUpBit) {
    volume = std::min<uint8_t>(volume + 1, kMaxVolume);
  } else if (volume > 0) {
    --volume;
  }
}

}  // namespace vantor
