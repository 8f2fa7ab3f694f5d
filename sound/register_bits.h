// Bits and fields of the sound registers, and where a square channel finds
// its registers relative to its first one (NRx0).
#pragma once

#include <cstdint>

namespace vantor {

inline constexpr uint8_t kTriggerBit = 0x80;         // NR14, NR24, NR44
inline constexpr uint8_t kLengthStopBit = 0x40;      // NR14, NR24, NR34, NR44
inline constexpr uint8_t kEnvelopeUpBit = 0x08;      // NR12, NR22, NR42
inline constexpr uint8_t kSweepDownBit = 0x08;       // NR10
inline constexpr uint8_t kWaveOnBit = 0x80;          // NR30
inline constexpr uint8_t kNoiseShortBit = 0x08;      // NR43: 7-bit sequence
inline constexpr uint8_t kSoundOnBit = 0x80;         // NR52
inline constexpr uint8_t kFrequencyHighMask = 0x07;  // NRx4 bits 2-0
inline constexpr uint16_t kMaxFrequencyValue = 2047;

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
inline uint8_t short_length_of(uint8_t nrx1) { return nrx1 & 0x3F; }
inline uint8_t wave_level_of(uint8_t nr32) { return (nr32 >> 5) & 0x03; }
inline uint8_t left_volume_of(uint8_t nr50) { return (nr50 >> 4) & 0x07; }
inline uint8_t right_volume_of(uint8_t nr50) { return nr50 & 0x07; }

}  // namespace vantor
