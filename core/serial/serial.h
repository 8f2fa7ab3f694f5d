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
inline constexpr uint8_t kSerialBits = 8;
inline constexpr int32_t kSerialByteClocks = kSerialBits * (kClockRate / 8192);
// The console's internal clock is the divider's: a bit goes out on each
// falling edge of this bit, so the bits keep the divider's phase whenever
// the transfer starts.
inline constexpr int kSerialDividerBit = 8;

// A write to SC.
template <ProfileRules Rules>
void serial_control_written(Machine& machine, uint8_t value);

// After a save state has been loaded: a transfer on the internal clock goes
// on with the bits it had still to send; one SC shows running without them
// (a state that did not keep them) starts again from its first bit.
template <ProfileRules Rules>
void serial_restored(Machine& machine);

// Whether SC, as it stands, has a transfer on the internal clock running.
bool serial_internal_transfer(const Machine& machine);

// With no cable plugged in the partner's bits read as 1s.
void serial_transfer_done(Machine& machine);

// The hardware profile: shifts edges bits of a running transfer out; the
// eighth ends it.
inline void serial_clock(Machine& machine, uint32_t edges) {
  uint8_t& left = machine.serial.hw.bits_left;
  if (left == 0 || edges == 0) return;
  if (edges < left) {
    left = static_cast<uint8_t>(left - edges);
  } else {
    serial_transfer_done(machine);
  }
}

// Whether a running transfer's last bit goes out within the next machine
// cycle. With no transfer running, as nearly always, the processor's every
// look at the interrupts pays one test for it.
inline bool serial_ends_next_cycle(const Machine& machine) {
  if (machine.serial.hw.bits_left != 1) [[likely]]
    return false;
  const uint32_t divider = machine.timer.hw.divider;
  const uint32_t next = divider + kClocksPerCycle;
  return (next >> (kSerialDividerBit + 1)) != (divider >> (kSerialDividerBit + 1));
}

// The bits that the divider's run from before to after clocks out; one test
// on every run while no transfer runs.
inline void serial_follow_divider(Machine& machine, uint32_t before, uint32_t after) {
  if (machine.serial.hw.bits_left == 0) [[likely]]
    return;
  serial_clock(machine, (after >> (kSerialDividerBit + 1)) - (before >> (kSerialDividerBit + 1)));
}

// The divider about to be cleared by a DIV write: a set clock bit falls.
inline void serial_divider_reset(Machine& machine) {
  serial_clock(machine, (machine.timer.hw.divider >> kSerialDividerBit) & 1);
}

// The hardware profile: the most clocks the divider can run without more
// than bits of a running transfer going out (none running: a second's
// worth, more than a frame).
inline int32_t serial_quiet_clocks(const Machine& machine, int bits) {
  if (machine.serial.hw.bits_left == 0) return kClockRate;
  constexpr int32_t kBitClocks = int32_t{2} << kSerialDividerBit;
  return divider_clocks_to_falling_edge(machine.timer.hw.divider, kSerialDividerBit) + bits * kBitClocks - 1;
}

// The hardware profile: the clocks before the machine cycle in which the
// processor already sees a running transfer's last bit coming (at most 0
// once it does).
inline int32_t serial_last_bit_quiet_clocks(const Machine& machine) {
  return serial_quiet_clocks(machine, machine.serial.hw.bits_left - 1) - kClocksPerCycle;
}

}  // namespace vantor
