// The sound registers as the console's program sees them in the hardware
// profile: unused and write-only bits read as 1, NR52 shows which channels
// play, and switching the sound off clears the registers and locks them.
// The sound unit still makes the sound from what reaches it.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

uint8_t console_sound_read(const Machine& machine, uint8_t offset);

// Hands the write on to the sound unit as the console's rules allow.
void console_sound_write(Machine& machine, uint8_t offset, uint8_t value);

}  // namespace vantor
