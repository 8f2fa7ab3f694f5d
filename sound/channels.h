// The four channel renderers and the frequency arithmetic they share. Each
// renderer adds the next kMixFrames samples of its channel (0-7680) to the
// sides the channel is routed to, and advances the channel; the caller holds
// the lock.
//
// Within one sound_mix call the registers stand still (only channel 1's sweep
// changes its frequency), so a channel's output changes only at a few known
// samples: a duty or wave step, a noise shift, an envelope, sweep or length
// clock. The renderers work in runs between those samples rather than sample
// by sample, and a channel nobody can hear only has its counters moved on.
#pragma once

#include <array>
#include <cstdint>

#include "sound/sound_unit.h"

namespace vantor {

inline constexpr uint32_t kFrequencyCap = 65535;

// The sums of the channels on each side for one sound_mix call, before
// NR50's volumes. Four channels of at most 7680 fit in 16 bits.
struct MixSums {
  std::array<int16_t, kMixFrames> left{};
  std::array<int16_t, kMixFrames> right{};
  bool silent = true;  // nothing was added

  // Adds level to samples [start, start + count) of the chosen sides.
  void add(bool to_left, bool to_right, uint32_t start, uint32_t count, int16_t level);
};

// Which sides hear a channel: its NR51 bit, and a non-zero NR50 volume there.
struct Routing {
  bool left = false;
  bool right = false;
  bool heard() const { return left || right; }
};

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

void square_render(SoundUnit& unit, SquareChannel& channel, Routing routing, MixSums& sums);
void wave_render(SoundUnit& unit, Routing routing, MixSums& sums);
void noise_render(SoundUnit& unit, Routing routing, MixSums& sums);

}  // namespace vantor
