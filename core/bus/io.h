// The I/O page 0xFF00-0xFFFF: registers with side effects, power-on values.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

uint8_t io_read(Machine& machine, uint8_t offset);
void io_write(Machine& machine, uint8_t offset, uint8_t value);
// Writes the power-on values through io_write, so their side effects happen.
void io_reset(Machine& machine);

}  // namespace vantor
