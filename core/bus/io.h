// The I/O page 0xFF00-0xFFFF: registers with side effects, power-on values.
#pragma once

#include <cstdint>

#include "core/profile.h"

namespace vantor {

struct Machine;

// A register of the I/O page by the profile's rules; each register's unit
// does what a write means to it.
template <ProfileRules Rules>
uint8_t io_read(Machine& machine, uint8_t offset);
template <ProfileRules Rules>
void io_write(Machine& machine, uint8_t offset, uint8_t value);

// The same by the rules of the machine's own profile, for callers outside
// the step loop.
uint8_t io_read(Machine& machine, uint8_t offset);
void io_write(Machine& machine, uint8_t offset, uint8_t value);

// Writes the power-on values through io_write, so their side effects happen.
void io_reset(Machine& machine);

// After a save state has been loaded: what derives from the registers.
template <ProfileRules Rules>
void io_restored(Machine& machine);

// The four input lines of P1 as the console wires them: low for a held
// button in any selected group.
uint8_t joypad_lines(const Machine& machine);
// Hardware profile: looks at the joypad lines again. A line that went low
// raises the joypad interrupt, and any low line ends STOP.
void joypad_lines_update(Machine& machine);

}  // namespace vantor
