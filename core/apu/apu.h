// The sound's part of the machine: the sound registers as the program sees
// them, by each profile's rules, and the hardware profile's frame sequencer.
// The specified profile hands every write to the sound unit as it comes and
// reads back what was written. The console's registers read their unused and
// write-only bits as 1, NR52 shows which channels play, and switching the
// sound off clears the registers and locks them; its frame sequencer,
// clocked from the divider, runs the length counters (which stop channels),
// the envelopes and channel 1's sweep (which stops it on overflow). The sound
// unit makes the sound from the registers and takes what the counters did
// through the machine's hooks.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// The sequencer counts on the falling edges of this divider bit (DIV bit 4):
// 512 times a second.
inline constexpr int kFrameSequencerDividerBit = 12;

template <ProfileRules Rules>
struct ApuRules;

template <>
struct ApuRules<SpecifiedRules> {
  static uint8_t read(const Machine& m, uint8_t offset) { return m.mem.io[offset]; }
  static void write(Machine& m, uint8_t offset, uint8_t value) {
    m.hooks->sound_write(m, offset, value, SpecifiedRules{});
  }
};

template <>
struct ApuRules<HardwareRules> {
  static uint8_t read(const Machine& m, uint8_t offset);
  static void write(Machine& m, uint8_t offset, uint8_t value);
};

// A read of the sound registers or wave RAM, 0xFF10-0xFF3F.
template <ProfileRules Rules>
inline uint8_t sound_register_read(const Machine& machine, uint8_t offset) {
  return ApuRules<Rules>::read(machine, offset);
}

// A write there, handed on to the sound unit as the profile's rules allow.
template <ProfileRules Rules>
inline void sound_register_write(Machine& machine, uint8_t offset, uint8_t value) {
  ApuRules<Rules>::write(machine, offset, value);
}

// ---- The hardware profile's wave channel -------------------------------------

// Where the wave channel's walk stands at the divider's count.
WaveWalk wave_walk_now(const Machine& machine);

// Brings the wave channel's walk up to the divider's count, before the
// divider is cleared: the walk goes on from 0.
void wave_channel_divider_reset(Machine& machine);

// ---- The hardware profile's frame sequencer ----------------------------------

// One step of the frame sequencer; nothing while the sound is off.
void frame_sequencer_clock(Machine& machine);

// Clocks the frame sequencer once for each falling edge of its divider bit
// between the two divider values (before <= after, counted past 16 bits).
inline void frame_sequencer_follow_divider(Machine& machine, uint32_t before, uint32_t after) {
  constexpr int kPeriodShift = kFrameSequencerDividerBit + 1;
  for (uint32_t edges = (after >> kPeriodShift) - (before >> kPeriodShift); edges > 0; --edges) {
    frame_sequencer_clock(machine);
  }
}

// The most clocks the divider can run without clocking the frame sequencer.
inline int32_t frame_sequencer_quiet_clocks(const Machine& machine) {
  return divider_clocks_to_falling_edge(machine.timer.hw.divider, kFrameSequencerDividerBit) - 1;
}

// The divider about to be cleared by a DIV write: a set sequencer bit falls.
inline void frame_sequencer_divider_reset(Machine& machine) {
  if ((machine.timer.hw.divider >> kFrameSequencerDividerBit) & 1) frame_sequencer_clock(machine);
  wave_channel_divider_reset(machine);
}

}  // namespace vantor
