// Arithmetic, logic, rotates and flags of the interpreter. The low nibble of F
// is ordinary storage that only POP AF changes, so every flag update here
// rewrites just the flag bits it owns.
#pragma once

#include <cstdint>

#include "core/cpu/cpu.h"
#include "core/machine.h"

namespace vantor::cpu_detail {

// ALU operation codes (y of the ALU groups).
enum AluOp : int { kAluAdd, kAluAdc, kAluSub, kAluSbc, kAluAnd, kAluXor, kAluOr, kAluCp };

// Rotate and shift codes (y of the CB group with x = 0).
enum ShiftOp : int { kRlc, kRrc, kRl, kRr, kSla, kSra, kSwap, kSrl };

inline constexpr uint8_t kAllFlags = kFlagZ | kFlagN | kFlagH | kFlagC;
inline constexpr int kHalfCarryBit = 0x10;

inline uint8_t reg_a(const Machine& m) { return high_byte(m.cpu.cpu_registers.af); }
inline void set_reg_a(Machine& m, uint8_t value) { set_high_byte(m.cpu.cpu_registers.af, value); }
inline uint8_t reg_f(const Machine& m) { return low_byte(m.cpu.cpu_registers.af); }
inline bool flag(const Machine& m, Flag which) { return (reg_f(m) & which) != 0; }

// Replaces the flags selected by mask with the matching bits of values.
inline void update_flags(Machine& m, uint8_t mask, uint8_t values) {
  uint8_t kept = static_cast<uint8_t>(reg_f(m) & ~mask);
  set_low_byte(m.cpu.cpu_registers.af, static_cast<uint8_t>(kept | (values & mask)));
}

inline uint8_t flag_if(bool condition, Flag which) { return condition ? which : 0; }
inline uint8_t zero_flag(uint8_t result) { return flag_if(result == 0, kFlagZ); }

// Condition codes 0-3: NZ, Z, NC, C.
inline bool condition(const Machine& m, int code) {
  switch (code & 3) {
    case 0: return !flag(m, kFlagZ);
    case 1: return flag(m, kFlagZ);
    case 2: return !flag(m, kFlagC);
    default: return flag(m, kFlagC);
  }
}

inline void alu_add(Machine& m, uint8_t value, int carry_in) {
  int a = reg_a(m);
  int result = a + value + carry_in;
  uint8_t low = static_cast<uint8_t>(result);
  set_reg_a(m, low);
  update_flags(
      m, kAllFlags,
      zero_flag(low) | flag_if(((a ^ value ^ result) & kHalfCarryBit) != 0, kFlagH) | flag_if(result > 0xFF, kFlagC));
}

// SUB, SBC and CP; CP passes store = false and keeps A.
inline void alu_sub(Machine& m, uint8_t value, int carry_in, bool store) {
  int a = reg_a(m);
  int result = a - value - carry_in;
  uint8_t low = static_cast<uint8_t>(result);
  if (store) set_reg_a(m, low);
  update_flags(m, kAllFlags,
               zero_flag(low) | kFlagN | flag_if(((a ^ value ^ result) & kHalfCarryBit) != 0, kFlagH) |
                   flag_if(result < 0, kFlagC));
}

inline void alu_logic(Machine& m, uint8_t result, uint8_t extra_flags) {
  set_reg_a(m, result);
  update_flags(m, kAllFlags, zero_flag(result) | extra_flags);
}

inline void alu(Machine& m, int op, uint8_t value) {
  int carry = flag(m, kFlagC) ? 1 : 0;
  uint8_t a = reg_a(m);
  switch (op) {
    case kAluAdd: alu_add(m, value, 0); return;
    case kAluAdc: alu_add(m, value, carry); return;
    case kAluSub: alu_sub(m, value, 0, true); return;
    case kAluSbc: alu_sub(m, value, carry, true); return;
    case kAluAnd: alu_logic(m, a & value, kFlagH); return;
    case kAluXor: alu_logic(m, a ^ value, 0); return;
    case kAluOr: alu_logic(m, a | value, 0); return;
    default: alu_sub(m, value, 0, false); return;
  }
}

// INC r / DEC r: H is bit 4 of old XOR new; C is left alone.
inline uint8_t inc8(Machine& m, uint8_t old) {
  uint8_t result = static_cast<uint8_t>(old + 1);
  update_flags(m, kFlagZ | kFlagN | kFlagH, zero_flag(result) | flag_if(((old ^ result) & kHalfCarryBit) != 0, kFlagH));
  return result;
}

inline uint8_t dec8(Machine& m, uint8_t old) {
  uint8_t result = static_cast<uint8_t>(old - 1);
  update_flags(m, kFlagZ | kFlagN | kFlagH,
               zero_flag(result) | kFlagN | flag_if(((old ^ result) & kHalfCarryBit) != 0, kFlagH));
  return result;
}

inline void add_hl(Machine& m, uint16_t value) {
  uint32_t hl = m.cpu.cpu_registers.hl;
  uint32_t result = hl + value;
  m.cpu.cpu_registers.hl = static_cast<uint16_t>(result);
  update_flags(m, kFlagN | kFlagH | kFlagC,
               flag_if(((hl & 0x0FFF) + (value & 0x0FFF)) > 0x0FFF, kFlagH) | flag_if(result > 0xFFFF, kFlagC));
}

// ADD SP,e and LD HL,SP+e: the sum as a signed integer, H from the carry into
// bit 12 and C when the sum leaves 0-65535; Z and N keep their values.
inline uint16_t sp_plus_offset(Machine& m, int8_t offset) {
  int sp = m.cpu.cpu_registers.sp;
  int sum = sp + offset;
  update_flags(m, kFlagH | kFlagC,
               flag_if(((sp ^ offset ^ sum) & 0x1000) != 0, kFlagH) | flag_if(sum < 0 || sum > 0xFFFF, kFlagC));
  return static_cast<uint16_t>(sum);
}

// DAA, worked on the flags as they were before it: the low digit is fixed
// first, and the high-digit test sees the A that fix produced. A low fix that
// carries out of the byte (sums 0xFA-0xFF, such as 0x61 + 0x99) counts as a
// decimal carry; dropping it would turn 160 into 0 with no carry.
inline void daa(Machine& m) {
  int a = reg_a(m);
  int direction = flag(m, kFlagN) ? -1 : 1;
  bool low_fix_carried = false;
  if ((a & 0x0F) >= 0x0A || flag(m, kFlagH)) {
    a += direction * 0x06;
    low_fix_carried = a > 0xFF;
    a &= 0xFF;
  }
  bool carry = (a & 0xF0) >= 0xA0 || flag(m, kFlagC) || low_fix_carried;
  if (carry) a = (a + direction * 0x60) & 0xFF;
  uint8_t result = static_cast<uint8_t>(a);
  set_reg_a(m, result);
  update_flags(m, kFlagZ | kFlagH | kFlagC, zero_flag(result) | flag_if(carry, kFlagC));
}

// The CB rotates and shifts; RLCA, RRCA, RLA and RRA use the same code and then
// clear Z.
inline uint8_t shift(Machine& m, int op, uint8_t value) {
  uint8_t carry_in = flag(m, kFlagC) ? 1 : 0;
  uint8_t result = 0;
  bool carry_out = false;
  switch (op) {
    case kRlc:
      result = static_cast<uint8_t>((value << 1) | (value >> 7));
      carry_out = (value & 0x80) != 0;
      break;
    case kRrc:
      result = static_cast<uint8_t>((value >> 1) | (value << 7));
      carry_out = (value & 0x01) != 0;
      break;
    case kRl:
      result = static_cast<uint8_t>((value << 1) | carry_in);
      carry_out = (value & 0x80) != 0;
      break;
    case kRr:
      result = static_cast<uint8_t>((value >> 1) | (carry_in << 7));
      carry_out = (value & 0x01) != 0;
      break;
    case kSla:
      result = static_cast<uint8_t>(value << 1);
      carry_out = (value & 0x80) != 0;
      break;
    case kSra:
      result = static_cast<uint8_t>((value >> 1) | (value & 0x80));
      carry_out = (value & 0x01) != 0;
      break;
    case kSwap:
      result = static_cast<uint8_t>((value << 4) | (value >> 4));
      update_flags(m, kFlagZ, zero_flag(result));
      return result;
    default:
      result = static_cast<uint8_t>(value >> 1);
      carry_out = (value & 0x01) != 0;
      break;
  }
  update_flags(m, kAllFlags, zero_flag(result) | flag_if(carry_out, kFlagC));
  return result;
}

inline void bit_test(Machine& m, int bit, uint8_t value) {
  update_flags(m, kFlagZ | kFlagN | kFlagH, flag_if((value & (1 << bit)) == 0, kFlagZ) | kFlagH);
}

}  // namespace vantor::cpu_detail
