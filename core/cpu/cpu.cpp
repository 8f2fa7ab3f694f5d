#include "core/cpu/cpu.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/cpu/cpu_alu.h"
#include "core/cpu/disasm.h"
#include "core/cpu/opcode_timing.h"
#include "core/log.h"
#include "core/step_loop.h"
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
constexpr uint8_t kStopOpcode = 0x10;
constexpr int kStopCycles = 1;
// Two idle cycles, the two pushes of PC and the jump to the vector.
constexpr int kDispatchCycles = 5;

constexpr int taken_extra(int opcode) { return kOpcodeTimings[opcode].taken_cycles - kOpcodeTimings[opcode].cycles; }

inline uint16_t& sp(Machine& m) { return m.cpu.cpu_registers.sp; }

// ---- The bus as the processor sees it ----------------------------------------
//
// Every access of an instruction goes through these. In the hardware profile
// each one first runs the LCD and the timers on by its machine cycle, so that
// a read of TIMA on an instruction's third cycle sees what that cycle sees;
// the instruction's other cycles are given at its end. The specified profile
// reaches the bus directly, as if every access were made at the start.

// A machine cycle in which the processor works without touching the bus.
template <EmulationProfile Profile>
inline void machine_cycle(Machine& m) {
  if constexpr (on_console(Profile)) hardware_bus_cycle(m);
}

template <EmulationProfile Profile>
inline uint8_t read8(Machine& m, uint16_t address) {
  machine_cycle<Profile>(m);
  return mem_read(m, address);
}

template <EmulationProfile Profile>
inline void write8(Machine& m, uint16_t address, uint8_t value) {
  machine_cycle<Profile>(m);
  mem_write(m, address, value);
}

template <EmulationProfile Profile>
inline uint8_t high_read8(Machine& m, uint8_t offset) {
  machine_cycle<Profile>(m);
  return high_page_read(m, offset);
}

// The register by its code, the byte at HL through the bus.
template <EmulationProfile Profile>
inline uint8_t operand_read(Machine& m, int code) {
  if (code == kRegAtHl) return read8<Profile>(m, m.cpu.cpu_registers.hl);
  return reg8_read(m, code);
}

template <EmulationProfile Profile>
inline void operand_write(Machine& m, int code, uint8_t value) {
  if (code == kRegAtHl) {
    write8<Profile>(m, m.cpu.cpu_registers.hl, value);
  } else {
    reg8_write(m, code, value);
  }
}

template <EmulationProfile Profile>
inline uint8_t fetch8(Machine& m, uint16_t& pc) {
  return read8<Profile>(m, pc++);
}

template <EmulationProfile Profile>
inline int8_t fetch_offset(Machine& m, uint16_t& pc) {
  return static_cast<int8_t>(fetch8<Profile>(m, pc));
}

template <EmulationProfile Profile>
inline uint16_t read16(Machine& m, uint16_t address) {
  uint8_t low = read8<Profile>(m, address);
  uint8_t high = read8<Profile>(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

template <EmulationProfile Profile>
inline uint16_t fetch16(Machine& m, uint16_t& pc) {
  const uint16_t value = read16<Profile>(m, pc);
  pc = static_cast<uint16_t>(pc + 2);
  return value;
}

// The console spends a cycle moving SP before it writes, and writes the high
// byte first.
template <EmulationProfile Profile>
inline void push(Machine& m, uint16_t value) {
  if constexpr (on_console(Profile)) {
    machine_cycle<Profile>(m);
    sp(m) = static_cast<uint16_t>(sp(m) - 1);
    write8<Profile>(m, sp(m), high_byte(value));
    sp(m) = static_cast<uint16_t>(sp(m) - 1);
    write8<Profile>(m, sp(m), low_byte(value));
  } else {
    sp(m) = static_cast<uint16_t>(sp(m) - 2);
    mem_write16(m, sp(m), value);
  }
}

template <EmulationProfile Profile>
inline uint16_t pop(Machine& m) {
  uint16_t value = read16<Profile>(m, sp(m));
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

template <int Pair, EmulationProfile Profile>
[[gnu::flatten]] int op_store_a_at_pair(Machine& m, uint16_t&) {
  write8<Profile>(m, reg16_read(m, Pair), reg_a(m));
  return kAsTabled;
}

template <int Pair, EmulationProfile Profile>
[[gnu::flatten]] int op_load_a_from_pair(Machine& m, uint16_t&) {
  set_reg_a(m, read8<Profile>(m, reg16_read(m, Pair)));
  return kAsTabled;
}

// LD (HL+),A and LD (HL-),A.
template <int Step, EmulationProfile Profile>
[[gnu::flatten]] int op_store_a_at_hl_step(Machine& m, uint16_t&) {
  write8<Profile>(m, m.cpu.cpu_registers.hl, reg_a(m));
  m.cpu.cpu_registers.hl = static_cast<uint16_t>(m.cpu.cpu_registers.hl + Step);
  return kAsTabled;
}

template <int Step, EmulationProfile Profile>
[[gnu::flatten]] int op_load_a_from_hl_step(Machine& m, uint16_t&) {
  set_reg_a(m, read8<Profile>(m, m.cpu.cpu_registers.hl));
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

template <EmulationProfile Profile>
[[gnu::flatten]] int op_store_sp_at_immediate(Machine& m, uint16_t& pc) {
  const uint16_t address = fetch16<Profile>(m, pc);
  write8<Profile>(m, address, low_byte(sp(m)));
  write8<Profile>(m, static_cast<uint16_t>(address + 1), high_byte(sp(m)));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_jr(Machine& m, uint16_t& pc) {
  jump_relative(pc, fetch_offset<Profile>(m, pc));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_daa(Machine& m, uint16_t&) {
  if constexpr (Profile == EmulationProfile::kHardware) {
    daa_hardware(m);
  } else {
    daa(m);
  }
  return kAsTabled;
}

// The specified CPL leaves F alone; the console's sets N and H.
template <EmulationProfile Profile>
[[gnu::flatten]] int op_cpl(Machine& m, uint16_t&) {
  set_reg_a(m, static_cast<uint8_t>(~reg_a(m)));
  if constexpr (Profile == EmulationProfile::kHardware) update_flags(m, kFlagN | kFlagH, kFlagN | kFlagH);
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

template <EmulationProfile Profile>
[[gnu::flatten]] int op_jp(Machine& m, uint16_t& pc) {
  pc = fetch16<Profile>(m, pc);
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_ret(Machine& m, uint16_t& pc) {
  pc = pop<Profile>(m);
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_call(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Profile>(m, pc);
  push<Profile>(m, pc);
  pc = target;
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_reti(Machine& m, uint16_t& pc) {
  m.cpu.ime = 1;
  recheck_after_step(m.step);
  pc = pop<Profile>(m);
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_store_a_high_immediate(Machine& m, uint16_t& pc) {
  write8<Profile>(m, static_cast<uint16_t>(kHighPage + fetch8<Profile>(m, pc)), reg_a(m));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_load_a_high_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, high_read8<Profile>(m, fetch8<Profile>(m, pc)));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_store_a_high_c(Machine& m, uint16_t&) {
  write8<Profile>(m, static_cast<uint16_t>(kHighPage + reg8_read(m, kRegC)), reg_a(m));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_load_a_high_c(Machine& m, uint16_t&) {
  set_reg_a(m, high_read8<Profile>(m, reg8_read(m, kRegC)));
  return kAsTabled;
}

// SP plus the offset, with the flags of the profile's rules.
template <EmulationProfile Profile>
inline uint16_t sp_plus(Machine& m, int8_t offset) {
  if constexpr (Profile == EmulationProfile::kHardware) return sp_plus_offset_hardware(m, offset);
  return sp_plus_offset(m, offset);
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_add_sp_offset(Machine& m, uint16_t& pc) {
  sp(m) = sp_plus<Profile>(m, fetch_offset<Profile>(m, pc));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_load_hl_sp_offset(Machine& m, uint16_t& pc) {
  m.cpu.cpu_registers.hl = sp_plus<Profile>(m, fetch_offset<Profile>(m, pc));
  return kAsTabled;
}

[[gnu::flatten]] int op_jp_hl(Machine& m, uint16_t& pc) {
  pc = m.cpu.cpu_registers.hl;
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_store_a_at_immediate(Machine& m, uint16_t& pc) {
  write8<Profile>(m, fetch16<Profile>(m, pc), reg_a(m));
  return kAsTabled;
}

template <EmulationProfile Profile>
[[gnu::flatten]] int op_load_a_from_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, read8<Profile>(m, fetch16<Profile>(m, pc)));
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

// Traces an opcode the processor does not implement and reports it, once per
// stay on it: only an interrupt can take the processor off such an opcode,
// and the dispatch clears unimplemented_reported. The trace shows the
// registers, PC among them, so PC goes back to the machine first. Returns the
// disassembler's length for it.
int report_unimplemented(Machine& m, uint16_t pc_after_opcode) {
  m.cpu.cpu_registers.pc = pc_after_opcode;
  const auto address = static_cast<uint16_t>(pc_after_opcode - 1);
  char text[kDisasmTextSize];
  int length = 0;
  int cycles = 0;
  disassemble(m, address, text, length, cycles);
  const bool already_reported = m.unsaved.unimplemented_reported && m.unsaved.reported_opcode_address == address;
  if (!already_reported) {
    trace_instruction(m, address);
    log_error(m.host, "unimplemented!");
  }
  m.unsaved.unimplemented_reported = length == 0;
  m.unsaved.reported_opcode_address = address;
  return length;
}

// An opcode the processor does not implement: trace it and report it, then
// move PC by the disassembler's length minus one. STOP has length 1 and goes
// on with the next byte; the others have length 0, so PC lands back on the
// opcode and the processor stays there.
[[gnu::noinline, gnu::cold]] int op_unimplemented(Machine& m, uint16_t& pc) {
  const uint8_t opcode = mem_read(m, static_cast<uint16_t>(pc - 1));
  report_hardware_need(m, opcode == kStopOpcode ? HardwareNeed::Stop : HardwareNeed::IllegalOpcode);
  pc = static_cast<uint16_t>(pc + report_unimplemented(m, pc) - 1);
  return kUnimplementedCycles - kOpcodeTimings[opcode].cycles;
}

// ---- The hardware profile's own instructions ---------------------------------

// STOP: the processor and the LCD wait for a selected button (the step loop
// looks at the buttons), and the divider starts again from 0 as a DIV write
// makes it. Its second byte is skipped.
[[gnu::noinline, gnu::cold]] int op_stop_hardware(Machine& m, uint16_t& pc) {
  ++pc;
  m.cpu.stopped = 1;
  io_write(m, kDiv, 0);
  return kStopCycles - kOpcodeTimings[kStopOpcode].cycles;
}

// The console hangs on the opcodes it does not know, interrupts and all,
// after the same trace as the specified profile gives.
[[gnu::noinline, gnu::cold]] int op_illegal_hardware(Machine& m, uint16_t& pc) {
  const uint8_t opcode = mem_read(m, static_cast<uint16_t>(pc - 1));
  report_unimplemented(m, pc);
  --pc;
  m.cpu.locked = 1;
  return kUnimplementedCycles - kOpcodeTimings[opcode].cycles;
}

// F's low four bits do not exist on the console: they always read 0.
[[gnu::flatten]] int op_pop_af_hardware(Machine& m, uint16_t&) {
  m.cpu.cpu_registers.af = static_cast<uint16_t>(pop<EmulationProfile::kHardware>(m) & 0xFFF0);
  return kAsTabled;
}

// With IME clear and an interrupt already pending the console does not halt,
// and fails to move PC past the next opcode (the HALT bug).
[[gnu::flatten]] int op_halt_hardware(Machine& m, uint16_t&) {
  if (m.cpu.ime == 0 && enabled_interrupt_pending(m)) {
    m.cpu.halt_bug = 1;
  } else {
    m.cpu.halted = 1;
  }
  return kAsTabled;
}

// IME is set only after the next instruction, so that EI followed by RET
// returns before any interrupt is taken.
[[gnu::flatten]] int op_ei_hardware(Machine& m, uint16_t&) {
  m.cpu.ei_delay = 1;
  return kAsTabled;
}

// ---- The CB-prefixed instructions --------------------------------------------

template <int Code, EmulationProfile Profile>
[[gnu::flatten]] int cb_execute(Machine& m) {
  constexpr int x = Code >> 6;
  constexpr int y = (Code >> 3) & 7;
  constexpr int z = Code & 7;
  uint8_t value = operand_read<Profile>(m, z);
  if constexpr (x == 0) {
    const uint8_t result = shift(m, y, value);
    // The console's SWAP clears N, H and C as the other shifts do.
    if constexpr (Profile == EmulationProfile::kHardware && y == kSwap) update_flags(m, kAllFlags, zero_flag(result));
    operand_write<Profile>(m, z, result);
  } else if constexpr (x == 1) {
    bit_test(m, y, value);
  } else if constexpr (x == 2) {
    operand_write<Profile>(m, z, static_cast<uint8_t>(value & ~(1 << y)));
  } else {
    operand_write<Profile>(m, z, static_cast<uint8_t>(value | (1 << y)));
  }
  return cb_cycles(Code) - kOpcodeTimings[kCbPrefix].cycles;
}

template <EmulationProfile Profile, std::size_t... Codes>
constexpr std::array<CbHandler, 256> make_cb_table(std::index_sequence<Codes...>) {
  return {&cb_execute<Codes, Profile>...};
}

template <EmulationProfile Profile>
constexpr std::array<CbHandler, 256> kCbHandlers = make_cb_table<Profile>(std::make_index_sequence<256>());

template <EmulationProfile Profile>
[[gnu::flatten]] int op_cb(Machine& m, uint16_t& pc) {
  return kCbHandlers<Profile>[fetch8<Profile>(m, pc)](m);
}

// ---- The generic decoder, resolved per opcode at compile time ----------------

template <int Cc, EmulationProfile Profile>
[[gnu::flatten]] int op_jr_cc(Machine& m, uint16_t& pc) {
  int8_t offset = fetch_offset<Profile>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  jump_relative(pc, offset);
  return taken_extra(0x20 | Cc << 3);
}

template <int Pair, EmulationProfile Profile>
[[gnu::flatten]] int op_load_pair_immediate(Machine& m, uint16_t& pc) {
  reg16_write(m, Pair, fetch16<Profile>(m, pc));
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

template <int Code, EmulationProfile Profile>
[[gnu::flatten]] int op_inc_r(Machine& m, uint16_t&) {
  operand_write<Profile>(m, Code, inc8(m, operand_read<Profile>(m, Code)));
  return kAsTabled;
}

template <int Code, EmulationProfile Profile>
[[gnu::flatten]] int op_dec_r(Machine& m, uint16_t&) {
  operand_write<Profile>(m, Code, dec8(m, operand_read<Profile>(m, Code)));
  return kAsTabled;
}

template <int Code, EmulationProfile Profile>
[[gnu::flatten]] int op_load_r_immediate(Machine& m, uint16_t& pc) {
  operand_write<Profile>(m, Code, fetch8<Profile>(m, pc));
  return kAsTabled;
}

template <int Destination, int Source, EmulationProfile Profile>
[[gnu::flatten]] int op_load_r_r(Machine& m, uint16_t&) {
  operand_write<Profile>(m, Destination, operand_read<Profile>(m, Source));
  return kAsTabled;
}

template <int Op, int Code, EmulationProfile Profile>
[[gnu::flatten]] int op_alu_r(Machine& m, uint16_t&) {
  alu(m, Op, operand_read<Profile>(m, Code));
  return kAsTabled;
}

// The console takes a cycle to test the condition before it pops.
template <int Cc, EmulationProfile Profile>
[[gnu::flatten]] int op_ret_cc(Machine& m, uint16_t& pc) {
  machine_cycle<Profile>(m);
  if (!condition(m, Cc)) return kAsTabled;
  pc = pop<Profile>(m);
  return taken_extra(0xC0 | Cc << 3);
}

template <int Pair, EmulationProfile Profile>
[[gnu::flatten]] int op_pop(Machine& m, uint16_t&) {
  stack_pair_ref(m, Pair) = pop<Profile>(m);
  return kAsTabled;
}

template <int Cc, EmulationProfile Profile>
[[gnu::flatten]] int op_jp_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Profile>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  pc = target;
  return taken_extra(0xC2 | Cc << 3);
}

template <int Cc, EmulationProfile Profile>
[[gnu::flatten]] int op_call_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Profile>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  push<Profile>(m, pc);
  pc = target;
  return taken_extra(0xC4 | Cc << 3);
}

template <int Pair, EmulationProfile Profile>
[[gnu::flatten]] int op_push(Machine& m, uint16_t&) {
  push<Profile>(m, stack_pair_ref(m, Pair));
  return kAsTabled;
}

template <int Op, EmulationProfile Profile>
[[gnu::flatten]] int op_alu_immediate(Machine& m, uint16_t& pc) {
  alu(m, Op, fetch8<Profile>(m, pc));
  return kAsTabled;
}

template <int Y, EmulationProfile Profile>
[[gnu::flatten]] int op_rst(Machine& m, uint16_t& pc) {
  push<Profile>(m, pc);
  pc = static_cast<uint16_t>(Y * 8);
  return kAsTabled;
}

// The generic decoder, by x, y and z. An opcode that matches none of its rows
// and has no handler of its own is one the processor does not implement.
template <int Op, EmulationProfile Profile>
constexpr Handler generic_handler() {
  constexpr int x = Op >> 6;
  constexpr int y = (Op >> 3) & 7;
  constexpr int z = Op & 7;
  constexpr int p = y >> 1;
  constexpr int q = y & 1;
  if constexpr (x == 1) return &op_load_r_r<y, z, Profile>;
  if constexpr (x == 2) return &op_alu_r<y, z, Profile>;
  if constexpr (x == 0 && z == 0 && y >= 4) return &op_jr_cc<y & 3, Profile>;
  if constexpr (x == 0 && z == 1 && q == 0) return &op_load_pair_immediate<p, Profile>;
  if constexpr (x == 0 && z == 1 && q == 1) return &op_add_hl_pair<p>;
  if constexpr (x == 0 && z == 3) return &op_step_pair < p, q == 0 ? 1 : -1 > ;
  if constexpr (x == 0 && z == 4) return &op_inc_r<y, Profile>;
  if constexpr (x == 0 && z == 5) return &op_dec_r<y, Profile>;
  if constexpr (x == 0 && z == 6) return &op_load_r_immediate<y, Profile>;
  if constexpr (x == 3 && z == 0 && y < 4) return &op_ret_cc<y, Profile>;
  if constexpr (x == 3 && z == 1 && q == 0) return &op_pop<p, Profile>;
  if constexpr (x == 3 && z == 2 && y < 4) return &op_jp_cc<y, Profile>;
  // Every y, so 0xE4, 0xEC, 0xF4 and 0xFC act as CALL NZ, Z, NC and C.
  if constexpr (x == 3 && z == 4) return &op_call_cc<y & 3, Profile>;
  if constexpr (x == 3 && z == 5 && q == 0) return &op_push<p, Profile>;
  if constexpr (x == 3 && z == 6) return &op_alu_immediate<y, Profile>;
  if constexpr (x == 3 && z == 7) return &op_rst<y, Profile>;
  return &op_unimplemented;
}

// The opcodes with a handler of their own; the rest go to the generic decoder.
template <EmulationProfile Profile>
constexpr Handler dedicated_handler(int opcode, Handler generic) {
  switch (opcode) {
    case 0x00: return &op_nop;
    case 0x02: return &op_store_a_at_pair<kPairBc, Profile>;
    case 0x12: return &op_store_a_at_pair<kPairDe, Profile>;
    case 0x0A: return &op_load_a_from_pair<kPairBc, Profile>;
    case 0x1A: return &op_load_a_from_pair<kPairDe, Profile>;
    case 0x22: return &op_store_a_at_hl_step<1, Profile>;
    case 0x32: return &op_store_a_at_hl_step<-1, Profile>;
    case 0x2A: return &op_load_a_from_hl_step<1, Profile>;
    case 0x3A: return &op_load_a_from_hl_step<-1, Profile>;
    case 0x07: return &op_rotate_a<kRlc>;
    case 0x0F: return &op_rotate_a<kRrc>;
    case 0x17: return &op_rotate_a<kRl>;
    case 0x1F: return &op_rotate_a<kRr>;
    case 0x08: return &op_store_sp_at_immediate<Profile>;
    case 0x18: return &op_jr<Profile>;
    case 0x27: return &op_daa<EmulationProfile::kSpecified>;
    case 0x2F: return &op_cpl<EmulationProfile::kSpecified>;
    case 0x37: return &op_scf;
    case 0x3F: return &op_ccf;
    case 0x76: return &op_halt;
    case 0xC3: return &op_jp<Profile>;
    case 0xC9: return &op_ret<Profile>;
    case 0xCB: return &op_cb<EmulationProfile::kSpecified>;
    case 0xCD: return &op_call<Profile>;
    case 0xD9: return &op_reti<Profile>;
    case 0xE0: return &op_store_a_high_immediate<Profile>;
    case 0xF0: return &op_load_a_high_immediate<Profile>;
    case 0xE2: return &op_store_a_high_c<Profile>;
    case 0xF2: return &op_load_a_high_c<Profile>;
    case 0xE8: return &op_add_sp_offset<EmulationProfile::kSpecified>;
    case 0xF8: return &op_load_hl_sp_offset<EmulationProfile::kSpecified>;
    case 0xE9: return &op_jp_hl;
    case 0xEA: return &op_store_a_at_immediate<Profile>;
    case 0xFA: return &op_load_a_from_immediate<Profile>;
    case 0xF3: return &op_di;
    case 0xFB: return &op_ei;
    case 0xF9: return &op_load_sp_hl;
    default: return generic;
  }
}

// Where the hardware profile differs from the specified one; null elsewhere.
// The console knows no CALL at 0xE4, 0xEC, 0xF4 and 0xFC: they hang it like
// the other opcodes it does not know.
constexpr Handler hardware_handler(int opcode) {
  switch (opcode) {
    case kStopOpcode: return &op_stop_hardware;
    case 0x27: return &op_daa<EmulationProfile::kHardware>;
    case 0x2F: return &op_cpl<EmulationProfile::kHardware>;
    case 0x76: return &op_halt_hardware;
    case 0xCB: return &op_cb<EmulationProfile::kHardware>;
    case 0xE8: return &op_add_sp_offset<EmulationProfile::kHardware>;
    case 0xF1: return &op_pop_af_hardware;
    case 0xF8: return &op_load_hl_sp_offset<EmulationProfile::kHardware>;
    case 0xFB: return &op_ei_hardware;
    case 0xD3:
    case 0xDB:
    case 0xDD:
    case 0xE3:
    case 0xE4:
    case 0xEB:
    case 0xEC:
    case 0xED:
    case 0xF4:
    case 0xFC:
    case 0xFD: return &op_illegal_hardware;
    default: return nullptr;
  }
}

template <int Op, EmulationProfile Profile>
constexpr Handler handler_for() {
  if constexpr (Profile == EmulationProfile::kHardware) {
    if constexpr (hardware_handler(Op) != nullptr) return hardware_handler(Op);
  }
  return dedicated_handler<Profile>(Op, generic_handler<Op, Profile>());
}

// What an executed instruction hands back: PC after it in the low 16 bits,
// its machine cycles above. Both come back in one register.
constexpr int kCyclesShift = 16;
constexpr uint32_t kPcBits = 0xFFFF;

// The opcode's handler with its cycles from the timing table added: the
// handler is called through a constant, so it is inlined here and the table's
// count becomes part of its code rather than a lookup at every step.
template <int Op, EmulationProfile Profile>
[[gnu::flatten]] uint32_t timed_handler(Machine& m, uint32_t pc_after_opcode) {
  constexpr Handler handler = handler_for<Op, Profile>();
  uint16_t pc = static_cast<uint16_t>(pc_after_opcode);
  const int cycles = kOpcodeTimings[Op].cycles + handler(m, pc);
  return pc | static_cast<uint32_t>(cycles) << kCyclesShift;
}

using TimedHandler = uint32_t (*)(Machine&, uint32_t pc_after_opcode);

// One table of handlers per profile, chosen at compile time: the profile is
// never tested per instruction.
template <EmulationProfile Profile, std::size_t... Opcodes>
constexpr std::array<TimedHandler, 256> make_table(std::index_sequence<Opcodes...>) {
  return {&timed_handler<Opcodes, Profile>...};
}

template <EmulationProfile Profile>
constexpr std::array<TimedHandler, 256> kHandlers = make_table<Profile>(std::make_index_sequence<256>());

// Fetches and executes the instruction at pc; moves pc past it and returns
// its machine cycles. pc_step is how far the fetch moves PC: 1, or 0 for the
// HALT bug's fetch.
template <EmulationProfile Profile>
inline int execute(Machine& m, uint32_t& pc, uint32_t pc_step = 1) {
  const uint8_t opcode = read8<Profile>(m, static_cast<uint16_t>(pc));
  const uint32_t result = kHandlers<Profile>[opcode](m, pc + pc_step);
  pc = result & kPcBits;
  return static_cast<int>(result >> kCyclesShift);
}

// The hardware profile takes one interrupt at a time, the highest priority
// (lowest bit) first: a cycle of waiting, the push (which waits one more) and
// the jump to the vector.
int dispatch_one_interrupt(Machine& m) {
  const uint8_t pending = m.mem.io[kIf] & m.mem.io[kIe] & kInterruptMask;
  const int bit = std::countr_zero(pending);
  m.cpu.ime = 0;
  m.mem.io[kIf] = static_cast<uint8_t>(m.mem.io[kIf] & ~(1 << bit));
  machine_cycle<EmulationProfile::kHardware>(m);
  push<EmulationProfile::kHardware>(m, m.cpu.cpu_registers.pc);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(kInterruptVectors + kVectorSpacing * bit);
  return kDispatchCycles;
}

}  // namespace

void run_instructions(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  do {
    m.step.uncounted_clocks += execute<EmulationProfile::kSpecified>(m, pc) * kClocksPerCycle;
  } while (m.step.uncounted_clocks < m.step.event_clocks);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
}

int execute_instruction(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  const int cycles = execute<EmulationProfile::kSpecified>(m, pc);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  return cycles;
}

namespace {

int hardware_step_cycles(Machine& m) {
  if ((m.cpu.locked | m.cpu.stopped) != 0) [[unlikely]]
    return kHaltedCycles;
  const bool pending = enabled_interrupt_pending(m);
  if (m.cpu.halted != 0) {
    if (!pending) return kHaltedCycles;
    m.cpu.halted = 0;
  }
  if (m.cpu.ime != 0 && pending) return dispatch_one_interrupt(m);
  if (m.cpu.ei_delay != 0) {
    m.cpu.ime = 1;
    m.cpu.ei_delay = 0;
  }
  uint32_t pc = m.cpu.cpu_registers.pc;
  // Cleared before the instruction runs: it may be the HALT that sets it again.
  const uint32_t pc_step = 1u - m.cpu.halt_bug;
  m.cpu.halt_bug = 0;
  const int cycles = execute<EmulationProfile::kHardware>(m, pc, pc_step);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  return cycles;
}

}  // namespace

int cpu_step_hardware(Machine& m) {
  m.step.cycles_on_bus = 0;
  const int cycles = hardware_step_cycles(m);
  hardware_clocks_step(m, (cycles - m.step.cycles_on_bus) * kClocksPerCycle);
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
    push<EmulationProfile::kSpecified>(m, m.cpu.cpu_registers.pc);
    m.cpu.cpu_registers.pc = static_cast<uint16_t>(kInterruptVectors + kVectorSpacing * bit);
    m.cpu.halted = 0;
  }
  m.unsaved.unimplemented_reported = false;
}

}  // namespace vantor
