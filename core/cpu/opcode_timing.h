// How long each instruction is and how many machine cycles it takes: the one
// table the processor counts its cycles from and the disassembler reports.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

struct OpcodeTiming {
  uint8_t length = 0;        // bytes; 0 for an opcode the processor does not implement
  uint8_t cycles = 0;        // machine cycles; for a conditional branch, when not taken
  uint8_t taken_cycles = 0;  // a conditional branch taken; otherwise the same as cycles
};

namespace opcode_detail {

inline constexpr int kAtHl = 6;  // register code of the byte at HL

constexpr OpcodeTiming plain(int length, int cycles) {
  return {static_cast<uint8_t>(length), static_cast<uint8_t>(cycles), static_cast<uint8_t>(cycles)};
}

constexpr OpcodeTiming branch(int length, int not_taken, int taken) {
  return {static_cast<uint8_t>(length), static_cast<uint8_t>(not_taken), static_cast<uint8_t>(taken)};
}

constexpr int with_hl(int code, int at_hl, int on_register) { return code == kAtHl ? at_hl : on_register; }

// The opcodes with a row of their own.
constexpr OpcodeTiming fixed_timing(int opcode) {
  switch (opcode) {
    case 0x00:
    case 0x07:
    case 0x0F:
    case 0x17:
    case 0x1F:
    case 0x27:
    case 0x2F:
    case 0x37:
    case 0x3F:
    case 0x76:
    case 0xE9:
    case 0xF3:
    case 0xFB: return plain(1, 1);
    case 0x02:
    case 0x0A:
    case 0x12:
    case 0x1A:
    case 0x22:
    case 0x2A:
    case 0x32:
    case 0x3A:
    case 0xE2:
    case 0xF2:
    case 0xF9: return plain(1, 2);
    // One byte and no cycles: its second byte is decoded on its own.
    case 0x10: return plain(1, 0);
    case 0x08: return plain(3, 5);
    case 0x18: return plain(2, 3);
    case 0xC3:
    case 0xEA:
    case 0xFA: return plain(3, 4);
    case 0xC9:
    case 0xD9: return plain(1, 4);
    case 0xCB: return plain(2, 2);  // the CB table gives the rest
    case 0xCD: return plain(3, 6);
    case 0xE0:
    case 0xF0:
    case 0xF8: return plain(2, 3);
    case 0xE8: return plain(2, 4);
    default: return {};
  }
}

// The rest, by the x, y and z fields of the opcode.
constexpr OpcodeTiming generic_timing(int opcode) {
  const int x = opcode >> 6;
  const int y = (opcode >> 3) & 7;
  const int z = opcode & 7;
  const int q = y & 1;
  if (x == 1) return plain(1, y == kAtHl || z == kAtHl ? 2 : 1);
  if (x == 2) return plain(1, with_hl(z, 2, 1));
  if (x == 0) {
    if (z == 0 && y >= 4) return branch(2, 2, 3);
    if (z == 1) return q == 0 ? plain(3, 3) : plain(1, 2);
    if (z == 3) return plain(1, 2);
    if (z == 4 || z == 5) return plain(1, with_hl(y, 3, 1));
    if (z == 6) return plain(2, with_hl(y, 3, 2));
    return {};
  }
  if (z == 0 && y < 4) return branch(1, 2, 5);
  if (z == 1 && q == 0) return plain(1, 3);
  if (z == 2 && y < 4) return branch(3, 3, 4);
  // Every y, so 0xE4, 0xEC, 0xF4 and 0xFC act as CALL NZ, Z, NC and C.
  if (z == 4) return branch(3, 3, 6);
  if (z == 5 && q == 0) return plain(1, 4);
  if (z == 6) return plain(2, 2);
  if (z == 7) return plain(1, 4);
  return {};
}

constexpr OpcodeTiming opcode_timing(int opcode) {
  const OpcodeTiming fixed = fixed_timing(opcode);
  return fixed.length != 0 || opcode == 0x10 ? fixed : generic_timing(opcode);
}

constexpr std::array<OpcodeTiming, 256> make_timings() {
  std::array<OpcodeTiming, 256> timings{};
  for (int opcode = 0; opcode < 256; ++opcode) timings[opcode] = opcode_timing(opcode);
  return timings;
}

}  // namespace opcode_detail

inline constexpr std::array<OpcodeTiming, 256> kOpcodeTimings = opcode_detail::make_timings();

// Machine cycles of the CB-prefixed instruction with this second byte,
// prefix included: BIT reads the byte at HL, the others read and write it.
constexpr int cb_cycles(int code) {
  const int x = code >> 6;
  return opcode_detail::with_hl(code & 7, x == 1 ? 3 : 4, 2);
}

}  // namespace vantor
