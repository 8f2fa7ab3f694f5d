#include "core/cpu/cpu.h"

#include <array>
#include <cstddef>
#include <utility>

#include "core/bus/bus.h"
#include "core/cpu/cpu_alu.h"
#include "core/cpu/disasm.h"
#include "core/cpu/opcode_timing.h"
#include "core/log.h"
#include "core/timing.h"

namespace vantor {

namespace {

using namespace cpu_detail;
// A handler executes the instruction whose opcode has just been fetched. PC,
// which every instruction moves, is the caller's local, kept in a host
// register from one instruction to the next instead of in the machine.
using Handler = int (*)(Machine&, uint16_t& pc);
using CbHandler = int (*)(Machine&);

constexpr uint16_t kHighPage = 0xFF00;
constexpr int kInterruptCount = 5;
constexpr uint16_t kInterruptVectors = 0x0040;
constexpr int kVectorSpacing = 8;

// Handlers return the machine cycles they took beyond what the timing table
// gives their opcode: none, but for a branch taken and the CB instructions.
constexpr int kAsTabled = 0;
constexpr uint8_t kCbPrefix = 0xCB;
// The processor stands one cycle on an opcode it does not implement.
constexpr int kUnimplementedCycles = 1;

constexpr int taken_extra(int opcode) { return kOpcodeTimings[opcode].taken_cycles - kOpcodeTimings[opcode].cycles; }

inline uint16_t& sp(Machine& m) { return m.cpu.cpu_registers.sp; }

inline uint8_t fetch8(Machine& m, uint16_t& pc) { return mem_read(m, pc++); }

inline uint16_t fetch16(Machine& m, uint16_t& pc) {
  uint8_t low = fetch8(m, pc);
  uint8_t high = fetch8(m, pc);
  return static_cast<uint16_t>(low | (high << 8));
}

inline int8_t fetch_offset(Machine& m, uint16_t& pc) { return static_cast<int8_t>(fetch8(m, pc)); }

inline void push(Machine& m, uint16_t value) {
  sp(m) = static_cast<uint16_t>(sp(m) - 2);
  mem_write16(m, sp(m), value);
}

inline uint16_t pop(Machine& m) {
  uint16_t value = mem_read16(m, sp(m));
  sp(m) = static_cast<uint16_t>(sp(m) + 2);
  return value;
}

inline void jump_relative(uint16_t& pc, int8_t offset) { pc = static_cast<uint16_t>(pc + offset); }

// ---- Opcodes with a handler of their own -------------------------------------
//
// Handlers are flattened: the bus accessors are too large for the compiler to
// inline by itself, and a call per byte fetched would cost more than most
// instructions do.

int op_nop(Machine&, uint16_t&) { return kAsTabled; }

template <int Pair>
[[gnu::flatten]] int op_store_a_at_pair(Machine& m, uint16_t&) {
  mem_write(m, reg16_read(m, Pair), reg_a(m));
  return kAsTabled;
}

template <int Pair>
[[gnu::flatten]] int op_load_a_from_pair(Machine& m, uint16_t&) {
  set_reg_a(m, mem_read(m, reg16_read(m, Pair)));
  return kAsTabled;
}

// LD (HL+),A and LD (HL-),A.
template <int Step>
[[gnu::flatten]] int op_store_a_at_hl_step(Machine& m, uint16_t&) {
  mem_write(m, m.cpu.cpu_registers.hl, reg_a(m));
  m.cpu.cpu_registers.hl = static_cast<uint16_t>(m.cpu.cpu_registers.hl + Step);
  return kAsTabled;
}

template <int Step>
[[gnu::flatten]] int op_load_a_from_hl_step(Machine& m, uint16_t&) {
  set_reg_a(m, mem_read(m, m.cpu.cpu_registers.hl));
  m.cpu.cpu_registers.hl = static_cast<uint16_t>(m.cpu.cpu_registers.hl + Step);
  return kAsTabled;
}

// RLCA, RRCA, RLA, RRA: the CB rotate of A, with Z always cleared.
template <int Shift>
[[gnu::flatten]] int op_rotate_a(Machine& m, uint16_t&) {
  set_reg_a(m, shift(m, Shift, reg_a(m)));
  update_flags(m, kFlagZ, 0);
  return kAsTabled;
}

[[gnu::flatten]] int op_store_sp_at_immediate(Machine& m, uint16_t& pc) {
  mem_write16(m, fetch16(m, pc), sp(m));
  return kAsTabled;
}

[[gnu::flatten]] int op_jr(Machine& m, uint16_t& pc) {
  jump_relative(pc, fetch_offset(m, pc));
  return kAsTabled;
}

[[gnu::flatten]] int op_daa(Machine& m, uint16_t&) {
  daa(m);
  return kAsTabled;
}

[[gnu::flatten]] int op_cpl(Machine& m, uint16_t&) {
  set_reg_a(m, static_cast<uint8_t>(~reg_a(m)));
  return kAsTabled;
}

[[gnu::flatten]] int op_scf(Machine& m, uint16_t&) {
  update_flags(m, kFlagN | kFlagH | kFlagC, kFlagC);
  return kAsTabled;
}

[[gnu::flatten]] int op_ccf(Machine& m, uint16_t&) {
  update_flags(m, kFlagN | kFlagH | kFlagC, flag_if(!flag(m, kFlagC), kFlagC));
  return kAsTabled;
}

[[gnu::flatten]] int op_halt(Machine& m, uint16_t&) {
  m.cpu.halted = 1;
  recheck_after_step(m.step);
  return kAsTabled;
}

[[gnu::flatten]] int op_jp(Machine& m, uint16_t& pc) {
  pc = fetch16(m, pc);
  return kAsTabled;
}

[[gnu::flatten]] int op_ret(Machine& m, uint16_t& pc) {
  pc = pop(m);
  return kAsTabled;
}

[[gnu::flatten]] int op_call(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16(m, pc);
  push(m, pc);
  pc = target;
  return kAsTabled;
}

[[gnu::flatten]] int op_reti(Machine& m, uint16_t& pc) {
  m.cpu.ime = 1;
  recheck_after_step(m.step);
  pc = pop(m);
  return kAsTabled;
}

[[gnu::flatten]] int op_store_a_high_immediate(Machine& m, uint16_t& pc) {
  mem_write(m, static_cast<uint16_t>(kHighPage + fetch8(m, pc)), reg_a(m));
  return kAsTabled;
}

[[gnu::flatten]] int op_load_a_high_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, high_page_read(m, fetch8(m, pc)));
  return kAsTabled;
}

[[gnu::flatten]] int op_store_a_high_c(Machine& m, uint16_t&) {
  mem_write(m, static_cast<uint16_t>(kHighPage + reg8_read(m, kRegC)), reg_a(m));
  return kAsTabled;
}

[[gnu::flatten]] int op_load_a_high_c(Machine& m, uint16_t&) {
  set_reg_a(m, high_page_read(m, reg8_read(m, kRegC)));
  return kAsTabled;
}

[[gnu::flatten]] int op_add_sp_offset(Machine& m, uint16_t& pc) {
  sp(m) = sp_plus_offset(m, fetch_offset(m, pc));
  return kAsTabled;
}

[[gnu::flatten]] int op_load_hl_sp_offset(Machine& m, uint16_t& pc) {
  m.cpu.cpu_registers.hl = sp_plus_offset(m, fetch_offset(m, pc));
  return kAsTabled;
}

[[gnu::flatten]] int op_jp_hl(Machine& m, uint16_t& pc) {
  pc = m.cpu.cpu_registers.hl;
  return kAsTabled;
}

[[gnu::flatten]] int op_store_a_at_immediate(Machine& m, uint16_t& pc) {
  mem_write(m, fetch16(m, pc), reg_a(m));
  return kAsTabled;
}

[[gnu::flatten]] int op_load_a_from_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, mem_read(m, fetch16(m, pc)));
  return kAsTabled;
}

[[gnu::flatten]] int op_di(Machine& m, uint16_t&) {
  m.cpu.ime = 0;
  return kAsTabled;
}

// Takes effect at the very next step: there is no one-instruction delay.
[[gnu::flatten]] int op_ei(Machine& m, uint16_t&) {
  m.cpu.ime = 1;
  recheck_after_step(m.step);
  return kAsTabled;
}

[[gnu::flatten]] int op_load_sp_hl(Machine& m, uint16_t&) {
  sp(m) = m.cpu.cpu_registers.hl;
  return kAsTabled;
}

// An opcode the processor does not implement: trace it and report it, then
// move PC by the disassembler's length minus one. STOP has length 1 and goes
// on with the next byte; the others have length 0, so PC lands back on the
// opcode and the processor stays there. The report is printed once per stay:
// only an interrupt can take the processor off such an opcode, and the
// dispatch clears unimplemented_reported. The trace shows the registers, PC
// among them, so PC goes back to the machine first.
[[gnu::noinline, gnu::cold]] int op_unimplemented(Machine& m, uint16_t& pc) {
  m.cpu.cpu_registers.pc = pc;
  uint16_t address = static_cast<uint16_t>(pc - 1);
  const uint8_t opcode = mem_read(m, address);
  char text[kDisasmTextSize];
  int length = 0;
  int cycles = 0;
  disassemble(m, address, text, length, cycles);
  bool already_reported = m.unsaved.unimplemented_reported && m.unsaved.reported_opcode_address == address;
  if (!already_reported) {
    trace_instruction(m, address);
    log_error(m.host, "unimplemented!");
  }
  m.unsaved.unimplemented_reported = length == 0;
  m.unsaved.reported_opcode_address = address;
  pc = static_cast<uint16_t>(pc + length - 1);
  return kUnimplementedCycles - kOpcodeTimings[opcode].cycles;
}

// ---- The CB-prefixed instructions --------------------------------------------

template <int Code>
[[gnu::flatten]] int cb_execute(Machine& m) {
  constexpr int x = Code >> 6;
  constexpr int y = (Code >> 3) & 7;
  constexpr int z = Code & 7;
  uint8_t value = reg8_read(m, z);
  if constexpr (x == 0) {
    reg8_write(m, z, shift(m, y, value));
  } else if constexpr (x == 1) {
    bit_test(m, y, value);
  } else if constexpr (x == 2) {
    reg8_write(m, z, static_cast<uint8_t>(value & ~(1 << y)));
  } else {
    reg8_write(m, z, static_cast<uint8_t>(value | (1 << y)));
  }
  return cb_cycles(Code) - kOpcodeTimings[kCbPrefix].cycles;
}

template <std::size_t... Codes>
constexpr std::array<CbHandler, 256> make_cb_table(std::index_sequence<Codes...>) {
  return {&cb_execute<Codes>...};
}

constexpr std::array<CbHandler, 256> kCbHandlers = make_cb_table(std::make_index_sequence<256>());

[[gnu::flatten]] int op_cb(Machine& m, uint16_t& pc) { return kCbHandlers[fetch8(m, pc)](m); }

// ---- The generic decoder, resolved per opcode at compile time ----------------

template <int Cc>
[[gnu::flatten]] int op_jr_cc(Machine& m, uint16_t& pc) {
  int8_t offset = fetch_offset(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  jump_relative(pc, offset);
  return taken_extra(0x20 | Cc << 3);
}

template <int Pair>
[[gnu::flatten]] int op_load_pair_immediate(Machine& m, uint16_t& pc) {
  reg16_write(m, Pair, fetch16(m, pc));
  return kAsTabled;
}

template <int Pair>
[[gnu::flatten]] int op_add_hl_pair(Machine& m, uint16_t&) {
  add_hl(m, reg16_read(m, Pair));
  return kAsTabled;
}

template <int Pair, int Step>
[[gnu::flatten]] int op_step_pair(Machine& m, uint16_t&) {
  reg16_write(m, Pair, static_cast<uint16_t>(reg16_read(m, Pair) + Step));
  return kAsTabled;
}

template <int Code>
[[gnu::flatten]] int op_inc_r(Machine& m, uint16_t&) {
  reg8_write(m, Code, inc8(m, reg8_read(m, Code)));
  return kAsTabled;
}

template <int Code>
[[gnu::flatten]] int op_dec_r(Machine& m, uint16_t&) {
  reg8_write(m, Code, dec8(m, reg8_read(m, Code)));
  return kAsTabled;
}

template <int Code>
[[gnu::flatten]] int op_load_r_immediate(Machine& m, uint16_t& pc) {
  reg8_write(m, Code, fetch8(m, pc));
  return kAsTabled;
}

template <int Destination, int Source>
[[gnu::flatten]] int op_load_r_r(Machine& m, uint16_t&) {
  reg8_write(m, Destination, reg8_read(m, Source));
  return kAsTabled;
}

template <int Op, int Code>
[[gnu::flatten]] int op_alu_r(Machine& m, uint16_t&) {
  alu(m, Op, reg8_read(m, Code));
  return kAsTabled;
}

template <int Cc>
[[gnu::flatten]] int op_ret_cc(Machine& m, uint16_t& pc) {
  if (!condition(m, Cc)) return kAsTabled;
  pc = pop(m);
  return taken_extra(0xC0 | Cc << 3);
}

template <int Pair>
[[gnu::flatten]] int op_pop(Machine& m, uint16_t&) {
  stack_pair_ref(m, Pair) = pop(m);
  return kAsTabled;
}

template <int Cc>
[[gnu::flatten]] int op_jp_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  pc = target;
  return taken_extra(0xC2 | Cc << 3);
}

template <int Cc>
[[gnu::flatten]] int op_call_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  push(m, pc);
  pc = target;
  return taken_extra(0xC4 | Cc << 3);
}

template <int Pair>
[[gnu::flatten]] int op_push(Machine& m, uint16_t&) {
  push(m, stack_pair_ref(m, Pair));
  return kAsTabled;
}

template <int Op>
[[gnu::flatten]] int op_alu_immediate(Machine& m, uint16_t& pc) {
  alu(m, Op, fetch8(m, pc));
  return kAsTabled;
}

template <int Y>
[[gnu::flatten]] int op_rst(Machine& m, uint16_t& pc) {
  push(m, pc);
  pc = static_cast<uint16_t>(Y * 8);
  return kAsTabled;
}

// The generic decoder, by x, y and z. An opcode that matches none of its rows
// and has no handler of its own is one the processor does not implement.
template <int Op>
constexpr Handler generic_handler() {
  constexpr int x = Op >> 6;
  constexpr int y = (Op >> 3) & 7;
  constexpr int z = Op & 7;
  constexpr int p = y >> 1;
  constexpr int q = y & 1;
  if constexpr (x == 1) return &op_load_r_r<y, z>;
  if constexpr (x == 2) return &op_alu_r<y, z>;
  if constexpr (x == 0 && z == 0 && y >= 4) return &op_jr_cc<y & 3>;
  if constexpr (x == 0 && z == 1 && q == 0) return &op_load_pair_immediate<p>;
  if constexpr (x == 0 && z == 1 && q == 1) return &op_add_hl_pair<p>;
  if constexpr (x == 0 && z == 3) return &op_step_pair < p, q == 0 ? 1 : -1 > ;
  if constexpr (x == 0 && z == 4) return &op_inc_r<y>;
  if constexpr (x == 0 && z == 5) return &op_dec_r<y>;
  if constexpr (x == 0 && z == 6) return &op_load_r_immediate<y>;
  if constexpr (x == 3 && z == 0 && y < 4) return &op_ret_cc<y>;
  if constexpr (x == 3 && z == 1 && q == 0) return &op_pop<p>;
  if constexpr (x == 3 && z == 2 && y < 4) return &op_jp_cc<y>;
  // Every y, so 0xE4, 0xEC, 0xF4 and 0xFC act as CALL NZ, Z, NC and C.
  if constexpr (x == 3 && z == 4) return &op_call_cc<y & 3>;
  if constexpr (x == 3 && z == 5 && q == 0) return &op_push<p>;
  if constexpr (x == 3 && z == 6) return &op_alu_immediate<y>;
  if constexpr (x == 3 && z == 7) return &op_rst<y>;
  return &op_unimplemented;
}

// The opcodes with a handler of their own; the rest go to the generic decoder.
constexpr Handler dedicated_handler(int opcode, Handler generic) {
  switch (opcode) {
    case 0x00: return &op_nop;
    case 0x02: return &op_store_a_at_pair<kPairBc>;
    case 0x12: return &op_store_a_at_pair<kPairDe>;
    case 0x0A: return &op_load_a_from_pair<kPairBc>;
    case 0x1A: return &op_load_a_from_pair<kPairDe>;
    case 0x22: return &op_store_a_at_hl_step<1>;
    case 0x32: return &op_store_a_at_hl_step<-1>;
    case 0x2A: return &op_load_a_from_hl_step<1>;
    case 0x3A: return &op_load_a_from_hl_step<-1>;
    case 0x07: return &op_rotate_a<kRlc>;
    case 0x0F: return &op_rotate_a<kRrc>;
    case 0x17: return &op_rotate_a<kRl>;
    case 0x1F: return &op_rotate_a<kRr>;
    case 0x08: return &op_store_sp_at_immediate;
    case 0x18: return &op_jr;
    case 0x27: return &op_daa;
    case 0x2F: return &op_cpl;
    case 0x37: return &op_scf;
    case 0x3F: return &op_ccf;
    case 0x76: return &op_halt;
    case 0xC3: return &op_jp;
    case 0xC9: return &op_ret;
    case 0xCB: return &op_cb;
    case 0xCD: return &op_call;
    case 0xD9: return &op_reti;
    case 0xE0: return &op_store_a_high_immediate;
    case 0xF0: return &op_load_a_high_immediate;
    case 0xE2: return &op_store_a_high_c;
    case 0xF2: return &op_load_a_high_c;
    case 0xE8: return &op_add_sp_offset;
    case 0xF8: return &op_load_hl_sp_offset;
    case 0xE9: return &op_jp_hl;
    case 0xEA: return &op_store_a_at_immediate;
    case 0xFA: return &op_load_a_from_immediate;
    case 0xF3: return &op_di;
    case 0xFB: return &op_ei;
    case 0xF9: return &op_load_sp_hl;
    default: return generic;
  }
}

template <int Op>
constexpr Handler handler_for() {
  return dedicated_handler(Op, generic_handler<Op>());
}

// What an executed instruction hands back: PC after it in the low 16 bits,
// its machine cycles above. Both come back in one register.
constexpr int kCyclesShift = 16;
constexpr uint32_t kPcBits = 0xFFFF;

// The opcode's handler with its cycles from the timing table added: the
// handler is called through a constant, so it is inlined here and the table's
// count becomes part of its code rather than a lookup at every step.
template <int Op>
[[gnu::flatten]] uint32_t timed_handler(Machine& m, uint32_t pc_after_opcode) {
  constexpr Handler handler = handler_for<Op>();
  uint16_t pc = static_cast<uint16_t>(pc_after_opcode);
  const int cycles = kOpcodeTimings[Op].cycles + handler(m, pc);
  return pc | static_cast<uint32_t>(cycles) << kCyclesShift;
}

using TimedHandler = uint32_t (*)(Machine&, uint32_t pc_after_opcode);

template <std::size_t... Opcodes>
constexpr std::array<TimedHandler, 256> make_table(std::index_sequence<Opcodes...>) {
  return {&timed_handler<Opcodes>...};
}

constexpr std::array<TimedHandler, 256> kHandlers = make_table(std::make_index_sequence<256>());

// Fetches and executes the instruction at pc; moves pc past it and returns
// its machine cycles.
inline int execute(Machine& m, uint32_t& pc) {
  const uint8_t opcode = mem_read(m, static_cast<uint16_t>(pc));
  const uint32_t result = kHandlers[opcode](m, pc + 1);
  pc = result & kPcBits;
  return static_cast<int>(result >> kCyclesShift);
}

}  // namespace

void run_instructions(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  do {
    m.step.uncounted_clocks += execute(m, pc) * kClocksPerCycle;
  } while (m.step.uncounted_clocks < m.step.event_clocks);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
}

int execute_instruction(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  const int cycles = execute(m, pc);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  return cycles;
}

// Every pending enabled interrupt is dispatched in the same step: each push
// saves the vector the previous dispatch set, so the highest-numbered handler
// runs first and returns into the next lower vector. IF and IE are read again
// for each bit because a push may land on them.
void dispatch_interrupts(Machine& m) {
  for (int bit = 0; bit < kInterruptCount; ++bit) {
    uint8_t mask = static_cast<uint8_t>(1 << bit);
    if ((m.mem.io[kIf] & m.mem.io[kIe] & mask) == 0) continue;
    m.cpu.ime = 0;
    m.mem.io[kIf] = static_cast<uint8_t>(m.mem.io[kIf] & ~mask);
    push(m, m.cpu.cpu_registers.pc);
    m.cpu.cpu_registers.pc = static_cast<uint16_t>(kInterruptVectors + kVectorSpacing * bit);
    m.cpu.halted = 0;
  }
  m.unsaved.unimplemented_reported = false;
}

}  // namespace vantor
