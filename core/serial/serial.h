// The serial port: SB holds the byte, and writing SC with bits 7 and 0 set
// starts a transfer on the console's own clock. Nothing is plugged in, so the
// byte is only shown to whoever observes the link port, and what comes back
// is the 0xFF of an empty line.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/timing.h"

namespace vantor {

// A byte sent on the internal clock: 8 bits at 8192 Hz.
inline constexpr int32_t kSerialByteClocks = 8 * (kClockRate / 8192);

// A write to SC.
template <ProfileRules Rules>
void serial_control_written(Machine& machine, uint8_t value);

// After a save state has been loaded: a transfer on the internal clock, which
// the state does not time, starts again from its first bit.
template <ProfileRules Rules>
void serial_restored(Machine& machine);

// Whether SC, as it stands, has a transfer on the internal clock running.
bool serial_internal_transfer(const Machine& machine);

// With no cable plugged in the partner's bits read as 1s.
void serial_transfer_done(Machine& machine);

// The hardware profile: runs a transfer on by clocks.
inline void serial_step(Machine& machine, int32_t clocks) {
  int32_t& left = machine.serial.hw.clocks;
  if (left > 0 && (left -= clocks) <= 0) serial_transfer_done(machine);
}

}  // namespace vantor
