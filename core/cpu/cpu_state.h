// The processor's registers and the flags of its interrupt and halt logic.
#pragma once

#include <cstdint>

namespace vantor {

// Where the console's EI stands: IME is on once the instruction after EI
// has run, and that instruction still sees it off.
enum EiDelay : uint8_t {
  kEiNone = 0,
  kEiRan = 1,           // EI was the last instruction
  kEiTakingEffect = 2,  // the instruction after EI is running
};

// Flag bits of F.
enum Flag : uint8_t { kFlagZ = 0x80, kFlagN = 0x40, kFlagH = 0x20, kFlagC = 0x10 };

// Register pairs; the 8-bit registers are the bytes of these words
// (C is the low byte of BC, F the low byte of AF, and so on).
struct CpuRegisters {
  uint16_t bc = 0;
  uint16_t de = 0;
  uint16_t hl = 0;
  uint16_t af = 0;
  uint16_t pc = 0;
  uint16_t sp = 0;
};

struct CpuState {
  CpuRegisters cpu_registers;
  uint8_t ime = 0;
  uint8_t halted = 0;

  // The hardware profile's processor states beyond HALT.
  struct Hardware {
    // HALT met a pending interrupt with IME clear: the next opcode is
    // fetched without PC moving past it, so its byte is read twice.
    uint8_t halt_bug = 0;
    // STOP: the processor and the LCD wait until a selected button is
    // pressed.
    uint8_t stopped = 0;
    // EI ran: IME is set for the step after the next instruction (see
    // EiDelay).
    uint8_t ei_delay = 0;
    // An opcode the console does not know hung the processor for good.
    uint8_t locked = 0;
  };
  Hardware hw;

  uint8_t a() const { return static_cast<uint8_t>(cpu_registers.af >> 8); }
  uint8_t f() const { return static_cast<uint8_t>(cpu_registers.af); }
};

}  // namespace vantor
