// The four channel renderers and the frequency arithmetic they share. Each
// renderer produces the next kMixFrames samples of its channel (0-7680) from
// the unit's registers and advances the channel; the caller holds the lock.
#pragma once

#include <array>
#include <cstdint>

#include "sound/sound_unit.h"

namespace vantor {

using ChannelSamples = std::array<int16_t, kMixFrames>;

inline constexpr uint32_t kFrequencyCap = 65535;

// Frequencies in Hz from the 11-bit frequency value x or from NR43, capped.
uint32_t square_frequency(uint16_t x);
uint32_t wave_frequency(uint16_t x);
uint32_t noise_frequency(uint8_t nr43);

// Phase increments per output sample in 16.16 steps; negative increments are
// stored as their two's complement so that adding them runs the phase back.
uint32_t square_increment(uint32_t frequency);
uint32_t wave_increment(uint32_t frequency);
uint32_t noise_increment(uint32_t frequency);

// Fills noise_bits with the same sequence at every call.
void noise_table_init(NoiseChannel& channel);

void square_render(SoundUnit& unit, SquareChannel& channel, ChannelSamples& out);
void wave_render(SoundUnit& unit, ChannelSamples& out);
void noise_render(SoundUnit& unit, ChannelSamples& out);

}  // namespace vantor
