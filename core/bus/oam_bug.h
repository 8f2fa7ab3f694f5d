// The DMG's OAM corruption: during the OAM search the PPU reads OAM a row of
// eight bytes per machine cycle, and an access of the processor to
// 0xFE00-0xFEFF in that cycle, or a 16-bit increment or decrement of a
// value there (the increment unit puts its value on the address bus),
// garbles the row being read from the one before it. The first row, which
// has none before it, is never garbled. The hardware profile alone has it.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// A read, a write, and a read in the same cycle as an increment or
// decrement. They do nothing outside the OAM search, with the LCD off or
// while OAM DMA holds OAM.
void oam_bug_read(Machine& machine);
void oam_bug_write(Machine& machine);
void oam_bug_read_stepping(Machine& machine);

// Whether a 16-bit register's value points into 0xFE00-0xFEFF: an increment
// or decrement of it without an access of its own in the cycle then
// corrupts as a write does.
inline bool points_into_oam_page(uint16_t value) {
  constexpr uint16_t kOamPage = 0xFE;
  return (value >> 8) == kOamPage;
}

}  // namespace vantor
