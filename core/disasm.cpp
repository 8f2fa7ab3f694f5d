#include "core/disasm.h"

#include <cstdio>

#include "core/bus.h"
#include "platform/console.h"

namespace vantor {

namespace {

constexpr const char* kUnknownText = "<unk-inst>";
constexpr int kTraceByteColumns = 3;
constexpr int kClocksPerCycle = 4;

constexpr const char* reg8_names[] = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
constexpr const char* reg16_names[] = {"bc", "de", "hl", "sp"};
constexpr const char* reg16_stack_names[] = {"bc", "de", "hl", "af"};
constexpr const char* cond_names[] = {"nz", "z", "nc", "c"};
constexpr const char* alu_names[] = {"add a,", "adc a,", "sub a,", "sbc a,", "and", "xor", "or", "cp"};
constexpr const char* incdec_names[] = {"inc", "dec"};
constexpr const char* shift_names[] = {"rlc", "rrc", "rl", "rr", "sla", "sra", "swap", "srl"};
constexpr const char* bitop_names[] = {"", "bit", "res", "set"};

constexpr int kAtHl = 6;

// The instruction being decoded: its address, opcode fields and the results.
struct Decoding {
  Machine& machine;
  uint16_t address;
  char* text;
  int& length;
  int& cycles;
  int x;
  int y;
  int z;
  int p;
  int q;

  uint8_t byte_operand() const { return mem_read(machine, static_cast<uint16_t>(address + 1)); }
  uint16_t word_operand() const { return mem_read16(machine, static_cast<uint16_t>(address + 1)); }
  int offset_operand() const { return static_cast<int8_t>(byte_operand()); }
  unsigned relative_target() const {
    return static_cast<uint16_t>(address + 2 + offset_operand());
  }

  template <typename... Args>
  void emit(int instruction_length, int instruction_cycles, const char* format, Args... args) {
    std::snprintf(text, kDisasmTextSize, format, args...);
    length = instruction_length;
    cycles = instruction_cycles;
  }

  void emit_text(int instruction_length, int instruction_cycles, const char* literal) {
    emit(instruction_length, instruction_cycles, "%s", literal);
  }
};

// The opcodes with a row of their own; false for the rest.
bool decode_fixed(Decoding& d, uint8_t opcode) {
  switch (opcode) {
    case 0x00: d.emit_text(1, 1, "nop"); return true;
    case 0x02: d.emit_text(1, 2, "ld (bc), a"); return true;
    case 0x07: d.emit_text(1, 1, "rlca"); return true;
    case 0x08: d.emit(3, 5, "ld ($%04x), sp", d.word_operand()); return true;
    case 0x0A: d.emit_text(1, 2, "ld a, (bc)"); return true;
    case 0x0F: d.emit_text(1, 1, "rrca"); return true;
    // One byte and no cycles: its second byte is disassembled on its own.
    case 0x10: d.emit_text(1, 0, "stop"); return true;
    case 0x12: d.emit_text(1, 2, "ld (de), a"); return true;
    case 0x17: d.emit_text(1, 1, "rla"); return true;
    case 0x18: d.emit(2, 3, "jr $%04x", d.relative_target()); return true;
    case 0x1A: d.emit_text(1, 2, "ld a, (de)"); return true;
    case 0x1F: d.emit_text(1, 1, "rra"); return true;
    case 0x22: d.emit_text(1, 2, "ld (hl+), a"); return true;
    case 0x27: d.emit_text(1, 1, "daa"); return true;
    case 0x2A: d.emit_text(1, 2, "ld a, (hl+)"); return true;
    case 0x2F: d.emit_text(1, 1, "cpl"); return true;
    case 0x32: d.emit_text(1, 2, "ld (hl-), a"); return true;
    case 0x37: d.emit_text(1, 1, "scf"); return true;
    case 0x3A: d.emit_text(1, 2, "ld a, (hl-)"); return true;
    case 0x3F: d.emit_text(1, 1, "ccf"); return true;
    case 0x76: d.emit_text(1, 1, "halt"); return true;
    case 0xC3: d.emit(3, 4, "jp $%04x", d.word_operand()); return true;
    case 0xC9: d.emit_text(1, 4, "ret"); return true;
    case 0xCD: d.emit(3, 6, "call $%04x", d.word_operand()); return true;
    case 0xD9: d.emit_text(1, 4, "reti"); return true;
    case 0xE0: d.emit(2, 3, "ld ($ff%02x), a", d.byte_operand()); return true;
    case 0xE2: d.emit_text(1, 2, "ld ($ff00 + c), a"); return true;
    case 0xE8: d.emit(2, 4, "add sp, %i", d.offset_operand()); return true;
    case 0xE9: d.emit_text(1, 1, "jp hl"); return true;
    case 0xEA: d.emit(3, 4, "ld ($%04x), a", d.word_operand()); return true;
    case 0xF0: d.emit(2, 3, "ld a, ($ff%02x)", d.byte_operand()); return true;
    case 0xF2: d.emit_text(1, 2, "ld a, ($ff00 + c)"); return true;
    case 0xF3: d.emit_text(1, 1, "di"); return true;
    case 0xF8: d.emit(2, 3, "ld hl, sp + %i", d.offset_operand()); return true;
    case 0xF9: d.emit_text(1, 2, "ld sp, hl"); return true;
    case 0xFA: d.emit(3, 4, "ld a, ($%04x)", d.word_operand()); return true;
    case 0xFB: d.emit_text(1, 1, "ei"); return true;
    default: return false;
  }
}

int cycles_with_hl(int code, int with_hl, int plain) { return code == kAtHl ? with_hl : plain; }

void decode_block0(Decoding& d) {
  switch (d.z) {
    case 0:
      if (d.y >= 4) d.emit(2, 3, "jr %s, $%04x", cond_names[d.y & 3], d.relative_target());
      return;
    case 1:
      if (d.q == 0) {
        d.emit(3, 3, "ld %s, $%04x", reg16_names[d.p], d.word_operand());
      } else {
        d.emit(1, 2, "add hl, %s", reg16_names[d.p]);
      }
      return;
    case 3: d.emit(1, 2, "%s %s", incdec_names[d.q], reg16_names[d.p]); return;
    case 4:
    case 5:
      d.emit(1, cycles_with_hl(d.y, 3, 1), "%s %s", incdec_names[d.z - 4], reg8_names[d.y]);
      return;
    case 6:
      d.emit(2, cycles_with_hl(d.y, 3, 2), "ld %s, $%02x", reg8_names[d.y], d.byte_operand());
      return;
    default: return;
  }
}

void decode_block3(Decoding& d) {
  switch (d.z) {
    case 0:
      if (d.y < 4) d.emit(1, 5, "ret %s", cond_names[d.y]);
      return;
    case 1:
      if (d.q == 0) d.emit(1, 3, "pop %s", reg16_stack_names[d.p]);
      return;
    case 2:
      if (d.y < 4) d.emit(3, 4, "jp %s, $%04x", cond_names[d.y], d.word_operand());
      return;
    case 4: d.emit(3, 6, "call %s, $%04x", cond_names[d.y & 3], d.word_operand()); return;
    case 5:
      if (d.q == 0) d.emit(1, 4, "push %s", reg16_stack_names[d.p]);
      return;
    case 6: d.emit(2, 2, "%s $%02x", alu_names[d.y], d.byte_operand()); return;
    case 7: d.emit(1, 4, "rst $%02x", d.y * 8); return;
    default: return;
  }
}

void decode_generic(Decoding& d) {
  switch (d.x) {
    case 0: decode_block0(d); return;
    case 1:
      d.emit(1, d.y == kAtHl || d.z == kAtHl ? 2 : 1, "ld %s, %s", reg8_names[d.y],
             reg8_names[d.z]);
      return;
    case 2: d.emit(1, cycles_with_hl(d.z, 2, 1), "%s %s", alu_names[d.y], reg8_names[d.z]); return;
    default: decode_block3(d); return;
  }
}

void decode_cb(Decoding& d) {
  uint8_t code = d.byte_operand();
  int x = code >> 6;
  int y = (code >> 3) & 7;
  int z = code & 7;
  if (x == 0) {
    d.emit(2, cycles_with_hl(z, 4, 2), "%s %s", shift_names[y], reg8_names[z]);
  } else {
    int cycles = cycles_with_hl(z, x == 1 ? 3 : 4, 2);
    d.emit(2, cycles, "%s %i, %s", bitop_names[x], y, reg8_names[z]);
  }
}

constexpr uint8_t kCbPrefix = 0xCB;

}  // namespace

void disassemble(Machine& machine, uint16_t address, char* text, int& length, int& cycles) {
  std::snprintf(text, kDisasmTextSize, "%s", kUnknownText);
  length = 0;
  cycles = 0;
  uint8_t opcode = mem_read(machine, address);
  int y = (opcode >> 3) & 7;
  Decoding d{machine, address, text, length, cycles, opcode >> 6, y, opcode & 7, y >> 1, y & 1};
  if (decode_fixed(d, opcode)) return;
  if (opcode == kCbPrefix) {
    decode_cb(d);
    return;
  }
  decode_generic(d);
}

void trace_instruction(Machine& machine, uint16_t address) {
  char text[kDisasmTextSize];
  int length = 0;
  int cycles = 0;
  disassemble(machine, address, text, length, cycles);
  std::printf("%04x   ", address);
  for (int i = 0; i < kTraceByteColumns; ++i) {
    if (i < length || i == 0) {
      std::printf("%02x", mem_read(machine, static_cast<uint16_t>(address + i)));
    } else {
      std::fputs("  ", stdout);
    }
  }
  if (length == 0) {
    platform::console_set_color(platform::ConsoleColor::BrightRed);
    std::printf("  %s", text);
    platform::console_set_color(platform::ConsoleColor::Grey);
  } else {
    std::printf("  %-16s%i", text, cycles * kClocksPerCycle);
  }
  std::fputs("\n", stdout);
}

}  // namespace vantor
