// The Sharp LR35902 interpreter.
#pragma once

#include <cstdint>

#include "core/bus/bus.h"
#include "core/machine.h"
#include "core/serial/serial.h"

namespace vantor {

inline constexpr uint8_t kInterruptMask = 0x1F;  // the five sources of IF and IE

inline bool enabled_interrupt_pending(const Machine& machine) {
  return (machine.mem.io[kIf] & machine.mem.io[kIe] & kInterruptMask) != 0;
}

// The enabled interrupts the console's processor sees when it looks before
// an instruction. It looks as the fetch of the next opcode ends, a machine
// cycle the step has yet to run, so the timer's and the serial port's
// requests of that cycle count already: the timer's when TIMA overflowed in
// the cycle just run, the serial port's when the transfer's last bit goes
// out in it.
inline uint8_t interrupts_due_hardware(const Machine& machine) {
  uint8_t requests = machine.mem.io[kIf];
  if (machine.timer.hw.tima_reload == TimaReload::kOverflowed) requests |= kIntTimer;
  if (serial_ends_next_cycle(machine)) requests |= kIntSerial;
  return requests & machine.mem.io[kIe] & kInterruptMask;
}

// Jumps to the handler of every pending enabled interrupt.
void dispatch_interrupts(Machine& machine);

// A halted processor takes pending enabled interrupts whatever IME says.
inline void service_interrupts(Machine& machine) {
  const bool accepting = (machine.cpu.ime | machine.cpu.halted) != 0;
  if (accepting && enabled_interrupt_pending(machine)) [[unlikely]]
    dispatch_interrupts(machine);
}

// Executes the instruction at PC and returns the machine cycles it took.
int execute_instruction(Machine& machine);

// Whether the hardware profile's next step idles a machine cycle: the
// processor is locked or stopped, or halted with no enabled interrupt due.
// Only the LCD and the timers can end that.
inline bool cpu_idles_hardware(const Machine& machine) {
  if ((machine.cpu.hw.locked | machine.cpu.hw.stopped) != 0) return true;
  return machine.cpu.halted != 0 && interrupts_due_hardware(machine) == 0;
}

// The hardware profile's step: takes one pending interrupt (IME set) in 5
// machine cycles, or wakes a halted processor (IME clear, without taking
// it), or executes one instruction; a halted, stopped or locked processor
// idles a machine cycle. The LCD and the timers run along: each bus access
// is made at its own machine cycle, and the step's other cycles are given
// at its end. Returns the machine cycles taken.
int cpu_step_hardware(Machine& machine);

// Executes instructions until the machine's uncounted clocks reach its
// event_clocks, adding each one's clocks to them.
void run_instructions(Machine& machine);

// A halted processor waits a machine cycle at a time.
inline constexpr int kHaltedCycles = 1;

// Services pending interrupts, then executes one instruction (or idles while
// halted) and returns the machine cycles it took.
inline int cpu_step(Machine& machine) {
  service_interrupts(machine);
  if (machine.cpu.halted != 0) return kHaltedCycles;
  return execute_instruction(machine);
}

// The instruction set's 3-bit register codes.
enum Reg8Code : int { kRegB, kRegC, kRegD, kRegE, kRegH, kRegL, kRegAtHl, kRegA };

// The instruction set's 2-bit pair codes; the last one is SP for loads,
// INC/DEC and ADD HL, but AF for PUSH and POP.
enum Reg16Code : int { kPairBc, kPairDe, kPairHl, kPairSpOrAf };

namespace cpu_detail {

inline uint8_t high_byte(uint16_t pair) { return static_cast<uint8_t>(pair >> 8); }
inline uint8_t low_byte(uint16_t pair) { return static_cast<uint8_t>(pair); }
inline void set_high_byte(uint16_t& pair, uint8_t value) {
  pair = static_cast<uint16_t>((pair & 0x00FF) | (value << 8));
}
inline void set_low_byte(uint16_t& pair, uint8_t value) { pair = static_cast<uint16_t>((pair & 0xFF00) | value); }

}  // namespace cpu_detail

// Register access by the instruction set's codes: 8-bit code 6 is the byte at
// HL through the bus; 16-bit code 3 is SP. Inline so that the interpreter,
// which always passes constants, compiles each access down to one move.
inline uint8_t reg8_read(Machine& machine, int code) {
  using namespace cpu_detail;
  CpuRegisters& r = machine.cpu.cpu_registers;
  switch (code) {
    case kRegB: return high_byte(r.bc);
    case kRegC: return low_byte(r.bc);
    case kRegD: return high_byte(r.de);
    case kRegE: return low_byte(r.de);
    case kRegH: return high_byte(r.hl);
    case kRegL: return low_byte(r.hl);
    case kRegAtHl: return mem_read(machine, r.hl);
    default: return high_byte(r.af);
  }
}

inline void reg8_write(Machine& machine, int code, uint8_t value) {
  using namespace cpu_detail;
  CpuRegisters& r = machine.cpu.cpu_registers;
  switch (code) {
    case kRegB: set_high_byte(r.bc, value); return;
    case kRegC: set_low_byte(r.bc, value); return;
    case kRegD: set_high_byte(r.de, value); return;
    case kRegE: set_low_byte(r.de, value); return;
    case kRegH: set_high_byte(r.hl, value); return;
    case kRegL: set_low_byte(r.hl, value); return;
    case kRegAtHl: mem_write(machine, r.hl, value); return;
    default: set_high_byte(r.af, value); return;
  }
}

inline uint16_t& reg16_ref(Machine& machine, int code) {
  CpuRegisters& r = machine.cpu.cpu_registers;
  switch (code) {
    case kPairBc: return r.bc;
    case kPairDe: return r.de;
    case kPairHl: return r.hl;
    default: return r.sp;
  }
}

inline uint16_t reg16_read(Machine& machine, int code) { return reg16_ref(machine, code); }
inline void reg16_write(Machine& machine, int code, uint16_t value) { reg16_ref(machine, code) = value; }

// The pair codes as PUSH and POP see them: 3 is AF, all eight bits of F.
inline uint16_t& stack_pair_ref(Machine& machine, int code) {
  return code == kPairSpOrAf ? machine.cpu.cpu_registers.af : reg16_ref(machine, code);
}

}  // namespace vantor
