#include "core/cpu/disasm.h"

#include <cstdio>

#include "core/bus/bus.h"
#include "core/cpu/opcode_timing.h"
#include "core/timing.h"

namespace vantor {

namespace {

constexpr const char* kUnknownText = "<unk-inst>";
constexpr int kTraceByteColumns = 3;

constexpr const char* reg8_names[] = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
constexpr const char* reg16_names[] = {"bc", "de", "hl", "sp"};
constexpr const char* reg16_stack_names[] = {"bc", "de", "hl", "af"};
constexpr const char* cond_names[] = {"nz", "z", "nc", "c"};
constexpr const char* alu_names[] = {"add a,", "adc a,", "sub a,", "sbc a,", "and", "xor", "or", "cp"};
constexpr const char* incdec_names[] = {"inc", "dec"};
constexpr const char* shift_names[] = {"rlc", "rrc", "rl", "rr", "sla", "sra", "swap", "srl"};
constexpr const char* bitop_names[] = {"", "bit", "res", "set"};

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
  OpcodeTiming timing;

  uint8_t byte_operand() const { return mem_read(machine, static_cast<uint16_t>(address + 1)); }
  uint16_t word_operand() const { return mem_read16(machine, static_cast<uint16_t>(address + 1)); }
  int offset_operand() const { return static_cast<int8_t>(byte_operand()); }
  unsigned relative_target() const { return static_cast<uint16_t>(address + 2 + offset_operand()); }

  // Length and cycles come from the timing table; a branch is reported with
  // the cycles it takes when taken.
  template <typename... Args>
  void emit(const char* format, Args... args) {
    std::snprintf(text, kDisasmTextSize, format, args...);
    length = timing.length;
    cycles = timing.taken_cycles;
  }

  void emit_text(const char* literal) { emit("%s", literal); }
};

// The opcodes with a row of their own; false for the rest.
bool decode_fixed(Decoding& d, uint8_t opcode) {
  switch (opcode) {
    case 0x00: d.emit_text("nop"); return true;
    case 0x02: d.emit_text("ld (bc), a"); return true;
    case 0x07: d.emit_text("rlca"); return true;
    case 0x08: d.emit("ld ($%04x), sp", d.word_operand()); return true;
    case 0x0A: d.emit_text("ld a, (bc)"); return true;
    case 0x0F: d.emit_text("rrca"); return true;
    case 0x10: d.emit_text("stop"); return true;
    case 0x12: d.emit_text("ld (de), a"); return true;
    case 0x17: d.emit_text("rla"); return true;
    case 0x18: d.emit("jr $%04x", d.relative_target()); return true;
    case 0x1A: d.emit_text("ld a, (de)"); return true;
    case 0x1F: d.emit_text("rra"); return true;
    case 0x22: d.emit_text("ld (hl+), a"); return true;
    case 0x27: d.emit_text("daa"); return true;
    case 0x2A: d.emit_text("ld a, (hl+)"); return true;
    case 0x2F: d.emit_text("cpl"); return true;
    case 0x32: d.emit_text("ld (hl-), a"); return true;
    case 0x37: d.emit_text("scf"); return true;
    case 0x3A: d.emit_text("ld a, (hl-)"); return true;
    case 0x3F: d.emit_text("ccf"); return true;
    case 0x76: d.emit_text("halt"); return true;
    case 0xC3: d.emit("jp $%04x", d.word_operand()); return true;
    case 0xC9: d.emit_text("ret"); return true;
    case 0xCD: d.emit("call $%04x", d.word_operand()); return true;
    case 0xD9: d.emit_text("reti"); return true;
    case 0xE0: d.emit("ld ($ff%02x), a", d.byte_operand()); return true;
    case 0xE2: d.emit_text("ld ($ff00 + c), a"); return true;
    case 0xE8: d.emit("add sp, %i", d.offset_operand()); return true;
    case 0xE9: d.emit_text("jp hl"); return true;
    case 0xEA: d.emit("ld ($%04x), a", d.word_operand()); return true;
    case 0xF0: d.emit("ld a, ($ff%02x)", d.byte_operand()); return true;
    case 0xF2: d.emit_text("ld a, ($ff00 + c)"); return true;
    case 0xF3: d.emit_text("di"); return true;
    case 0xF8: d.emit("ld hl, sp + %i", d.offset_operand()); return true;
    case 0xF9: d.emit_text("ld sp, hl"); return true;
    case 0xFA: d.emit("ld a, ($%04x)", d.word_operand()); return true;
    case 0xFB: d.emit_text("ei"); return true;
    default: return false;
  }
}

void decode_block0(Decoding& d) {
  switch (d.z) {
    case 0:
      if (d.y >= 4) d.emit("jr %s, $%04x", cond_names[d.y & 3], d.relative_target());
      return;
    case 1:
      if (d.q == 0) {
        d.emit("ld %s, $%04x", reg16_names[d.p], d.word_operand());
      } else {
        d.emit("add hl, %s", reg16_names[d.p]);
      }
      return;
    case 3: d.emit("%s %s", incdec_names[d.q], reg16_names[d.p]); return;
    case 4:
    case 5: d.emit("%s %s", incdec_names[d.z - 4], reg8_names[d.y]); return;
    case 6: d.emit("ld %s, $%02x", reg8_names[d.y], d.byte_operand()); return;
    default: return;
  }
}

void decode_block3(Decoding& d) {
  switch (d.z) {
    case 0:
      if (d.y < 4) d.emit("ret %s", cond_names[d.y]);
      return;
    case 1:
      if (d.q == 0) d.emit("pop %s", reg16_stack_names[d.p]);
      return;
    case 2:
      if (d.y < 4) d.emit("jp %s, $%04x", cond_names[d.y], d.word_operand());
      return;
    case 4: d.emit("call %s, $%04x", cond_names[d.y & 3], d.word_operand()); return;
    case 5:
      if (d.q == 0) d.emit("push %s", reg16_stack_names[d.p]);
      return;
    case 6: d.emit("%s $%02x", alu_names[d.y], d.byte_operand()); return;
    case 7: d.emit("rst $%02x", d.y * 8); return;
    default: return;
  }
}

void decode_generic(Decoding& d) {
  switch (d.x) {
    case 0: decode_block0(d); return;
    case 1: d.emit("ld %s, %s", reg8_names[d.y], reg8_names[d.z]); return;
    case 2: d.emit("%s %s", alu_names[d.y], reg8_names[d.z]); return;
    default: decode_block3(d); return;
  }
}

void decode_cb(Decoding& d) {
  uint8_t code = d.byte_operand();
  int x = code >> 6;
  int y = (code >> 3) & 7;
  int z = code & 7;
  const uint8_t cycles = static_cast<uint8_t>(cb_cycles(code));
  d.timing = {2, cycles, cycles};
  if (x == 0) {
    d.emit("%s %s", shift_names[y], reg8_names[z]);
  } else {
    d.emit("%s %i, %s", bitop_names[x], y, reg8_names[z]);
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
  Decoding d{machine, address, text, length, cycles, opcode >> 6, y, opcode & 7, y >> 1, y & 1, kOpcodeTimings[opcode]};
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
  char piece[32];
  TraceLine line;
  std::snprintf(piece, sizeof piece, "%04x   ", address);
  line.head = piece;
  for (int i = 0; i < kTraceByteColumns; ++i) {
    if (i < length || i == 0) {
      std::snprintf(piece, sizeof piece, "%02x", mem_read(machine, static_cast<uint16_t>(address + i)));
      line.head += piece;
    } else {
      line.head += "  ";
    }
  }
  line.unknown = length == 0;
  if (line.unknown) {
    std::snprintf(piece, sizeof piece, "  %s", text);
  } else {
    std::snprintf(piece, sizeof piece, "  %-16s%i", text, cycles * kClocksPerCycle);
  }
  line.instruction = piece;
  if (machine.host.trace) machine.host.trace(line);
}

}  // namespace vantor
