// The sound's part of the machine in the hardware profile: the sound
// registers as the console's program sees them (unused and write-only bits
// read as 1, NR52 shows which channels play, switching the sound off clears
// the registers and locks them) and the frame sequencer, clocked from the
// divider, which runs the length counters (which stop channels), the
// envelopes and channel 1's sweep (which stops it on overflow). The sound
// unit makes the sound from the registers and takes what the counters did
// through the machine's hooks.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

// The sequencer counts on the falling edges of this divider bit (DIV bit 4):
// 512 times a second.
inline constexpr int kFrameSequencerDividerBit = 12;

uint8_t console_sound_read(const Machine& machine, uint8_t offset);

// Hands the write on to the sound unit as the console's rules allow.
void console_sound_write(Machine& machine, uint8_t offset, uint8_t value);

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

}  // namespace vantor
