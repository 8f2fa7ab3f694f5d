#include "core/cpu/cpu.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/oam_bug.h"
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

// ---- Where the profiles' processors differ ----------------------------------

template <ProfileRules Rules>
struct CpuRules;

// The specified processor reaches the bus directly, as if every access of an
// instruction were made at its start: the LCD and the timers get the
// instruction's clocks after it.
template <>
struct CpuRules<SpecifiedRules> {
  static void machine_cycle(Machine&) {}
  static void access_cycle(Machine&, uint16_t) {}
  static uint8_t read(Machine& m, uint16_t address) { return mem_read<SpecifiedRules>(m, address); }
  static void write(Machine& m, uint16_t address, uint8_t value) { mem_write<SpecifiedRules>(m, address, value); }
  static void high_write(Machine& m, uint8_t offset, uint8_t value) {
    write(m, static_cast<uint16_t>(kIoPageStart + offset), value);
  }
  static void push(Machine& m, uint16_t value) {
    sp(m) = static_cast<uint16_t>(sp(m) - 2);
    mem_write16<SpecifiedRules>(m, sp(m), value);
  }
  static void daa(Machine& m) { cpu_detail::daa(m); }
  // CPL leaves F alone.
  static void cpl_flags(Machine&) {}
  static void swap_flags(Machine&, uint8_t) {}
  static uint16_t sp_plus(Machine& m, int8_t offset) { return sp_plus_offset(m, offset); }
  // INC rr and DEC rr move the pair at once, and nothing touches OAM.
  static void pair_stepped(Machine&, uint16_t) {}
  static constexpr bool kCorruptsOam = false;
  // The opcodes whose handlers are the profile's own, in place of the
  // generic decoder's or the dedicated ones; null for the rest.
  static constexpr Handler own_handler(int opcode);
};

// The console's processor runs the LCD and the timers on by each access's
// machine cycle before it makes the access, so that a read of TIMA on an
// instruction's third cycle sees what that cycle sees; the instruction's
// other cycles are given at its end.
template <>
struct CpuRules<HardwareRules> {
  // A machine cycle in which the processor works off the bus.
  static void machine_cycle(Machine& m) { hardware_cycle(m); }
  // One with address on the bus.
  static void access_cycle(Machine& m, uint16_t address) { hardware_bus_cycle(m, address); }
  // A read or write with its cycle. The pages whose bytes follow the units'
  // clocks are always left to the bus's handlers, so only an access that
  // meets one needs the test of its address, out of line.
  static uint8_t read(Machine& m, uint16_t address) {
    hardware_cycle(m);
    const uint8_t* page = m.unsaved.read_pages[address >> 12];
    if (page != nullptr) [[likely]]
      return page[address & 0x0FFF];
    return read_handled(m, address);
  }
  static void write(Machine& m, uint16_t address, uint8_t value) {
    hardware_cycle(m);
    if (BusRules<HardwareRules>::held(m, address)) [[unlikely]]
      return write_held(m, address, value);
    bus_write<HardwareRules>(m, address, value);
  }
  // LDH's write, which always meets the last page: its address is tested
  // with the cycle, and the page's handlers are skipped.
  static void high_write(Machine& m, uint8_t offset, uint8_t value) {
    const auto address = static_cast<uint16_t>(kIoPageStart + offset);
    access_cycle(m, address);
    high_page_write<HardwareRules>(m, address, value);
  }
  [[gnu::noinline]] static uint8_t read_handled(Machine& m, uint16_t address) {
    if (address_follows_clocks(address)) hardware_cycles_catch_up(m);
    return mem_read_unmapped<HardwareRules>(m, address);
  }
  [[gnu::noinline]] static void write_held(Machine& m, uint16_t address, uint8_t value) {
    if (address_follows_clocks(address)) hardware_cycles_catch_up(m);
    mem_write<HardwareRules>(m, address, value);
  }
  // A cycle moving SP before it writes, and the high byte first. That cycle
  // puts SP on the address bus, which the OAM corruption sees as a write.
  static void push(Machine& m, uint16_t value) {
    access_cycle(m, sp(m));
    if (points_into_oam_page(sp(m))) [[unlikely]]
      oam_bug_write(m);
    sp(m) = static_cast<uint16_t>(sp(m) - 1);
    access_cycle(m, sp(m));
    mem_write<HardwareRules>(m, sp(m), high_byte(value));
    sp(m) = static_cast<uint16_t>(sp(m) - 1);
    access_cycle(m, sp(m));
    mem_write<HardwareRules>(m, sp(m), low_byte(value));
  }
  static void daa(Machine& m) { daa_hardware(m); }
  // CPL sets N and H.
  static void cpl_flags(Machine& m) { update_flags(m, kFlagN | kFlagH, kFlagN | kFlagH); }
  // SWAP clears N, H and C as the other shifts do.
  static void swap_flags(Machine& m, uint8_t result) { update_flags(m, kAllFlags, zero_flag(result)); }
  static uint16_t sp_plus(Machine& m, int8_t offset) { return sp_plus_offset_hardware(m, offset); }
  // INC rr and DEC rr move the pair in their second cycle, through the
  // increment unit, whose value the OAM corruption sees on the address bus:
  // a pair in OAM's page takes that cycle now, to corrupt the row it meets.
  static void pair_stepped(Machine& m, uint16_t before) {
    if (points_into_oam_page(before)) [[unlikely]] {
      access_cycle(m, before);
      oam_bug_write(m);
    }
  }
  // Reads of OAM's page that move their pointer in the same cycle corrupt
  // OAM their own way during the OAM search.
  static constexpr bool kCorruptsOam = true;
  static constexpr Handler own_handler(int opcode);
};

// ---- The bus as the processor sees it ----------------------------------------
//
// Every access of an instruction goes through these, each first taking its
// machine cycle by the profile's rules.

template <ProfileRules Rules>
inline void machine_cycle(Machine& m) {
  CpuRules<Rules>::machine_cycle(m);
}

template <ProfileRules Rules>
inline void access_cycle(Machine& m, uint16_t address) {
  CpuRules<Rules>::access_cycle(m, address);
}

template <ProfileRules Rules>
inline uint8_t read8(Machine& m, uint16_t address) {
  return CpuRules<Rules>::read(m, address);
}

// A read that moves the pointer it reads through in the same cycle: LD A,(HL+)
// and LD A,(HL-), the first byte of a pop.
[[gnu::noinline, gnu::cold]] uint8_t read8_stepping_oam(Machine& m, uint16_t address) {
  CpuRules<HardwareRules>::access_cycle(m, address);
  return oam_area_read(m, address, true);
}

template <ProfileRules Rules>
inline uint8_t read8_stepping(Machine& m, uint16_t address) {
  if (CpuRules<Rules>::kCorruptsOam && points_into_oam_page(address)) [[unlikely]]
    return read8_stepping_oam(m, address);
  return read8<Rules>(m, address);
}

template <ProfileRules Rules>
inline void write8(Machine& m, uint16_t address, uint8_t value) {
  CpuRules<Rules>::write(m, address, value);
}

template <ProfileRules Rules>
inline uint8_t high_read8(Machine& m, uint8_t offset) {
  access_cycle<Rules>(m, static_cast<uint16_t>(kIoPageStart + offset));
  return high_page_read<Rules>(m, offset);
}

template <ProfileRules Rules>
inline void high_write8(Machine& m, uint8_t offset, uint8_t value) {
  CpuRules<Rules>::high_write(m, offset, value);
}

// The register by its code, the byte at HL through the bus.
template <ProfileRules Rules>
inline uint8_t operand_read(Machine& m, int code) {
  if (code == kRegAtHl) return read8<Rules>(m, m.cpu.cpu_registers.hl);
  return reg8_read(m, code);
}

template <ProfileRules Rules>
inline void operand_write(Machine& m, int code, uint8_t value) {
  if (code == kRegAtHl) {
    write8<Rules>(m, m.cpu.cpu_registers.hl, value);
  } else {
    reg8_write(m, code, value);
  }
}

template <ProfileRules Rules>
inline uint8_t fetch8(Machine& m, uint16_t& pc) {
  return read8<Rules>(m, pc++);
}

template <ProfileRules Rules>
inline int8_t fetch_offset(Machine& m, uint16_t& pc) {
  return static_cast<int8_t>(fetch8<Rules>(m, pc));
}

template <ProfileRules Rules>
inline uint16_t read16(Machine& m, uint16_t address) {
  uint8_t low = read8<Rules>(m, address);
  uint8_t high = read8<Rules>(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

template <ProfileRules Rules>
inline uint16_t fetch16(Machine& m, uint16_t& pc) {
  const uint16_t value = read16<Rules>(m, pc);
  pc = static_cast<uint16_t>(pc + 2);
  return value;
}

template <ProfileRules Rules>
inline void push(Machine& m, uint16_t value) {
  CpuRules<Rules>::push(m, value);
}

// The low byte is read as SP moves on in the same cycle, which the OAM
// corruption tells from a plain read; the second increment follows the
// last read.
template <ProfileRules Rules>
inline uint16_t pop(Machine& m) {
  const uint8_t low = read8_stepping<Rules>(m, sp(m));
  const uint8_t high = read8<Rules>(m, static_cast<uint16_t>(sp(m) + 1));
  sp(m) = static_cast<uint16_t>(sp(m) + 2);
  return static_cast<uint16_t>(low | (high << 8));
}

inline void jump_relative(uint16_t& pc, int8_t offset) { pc = static_cast<uint16_t>(pc + offset); }

// ---- Opcodes with a handler of their own -------------------------------------
//
// Handlers are flattened: the bus accessors are too large for the compiler to
// inline by itself, and a call per byte fetched would cost more than most
// instructions do.

int op_nop(Machine&, uint16_t&) { return kAsTabled; }

template <int Pair, ProfileRules Rules>
[[gnu::flatten]] int op_store_a_at_pair(Machine& m, uint16_t&) {
  write8<Rules>(m, reg16_read(m, Pair), reg_a(m));
  return kAsTabled;
}

template <int Pair, ProfileRules Rules>
[[gnu::flatten]] int op_load_a_from_pair(Machine& m, uint16_t&) {
  set_reg_a(m, read8<Rules>(m, reg16_read(m, Pair)));
  return kAsTabled;
}

// LD (HL+),A and LD (HL-),A.
template <int Step, ProfileRules Rules>
[[gnu::flatten]] int op_store_a_at_hl_step(Machine& m, uint16_t&) {
  write8<Rules>(m, m.cpu.cpu_registers.hl, reg_a(m));
  m.cpu.cpu_registers.hl = static_cast<uint16_t>(m.cpu.cpu_registers.hl + Step);
  return kAsTabled;
}

template <int Step, ProfileRules Rules>
[[gnu::flatten]] int op_load_a_from_hl_step(Machine& m, uint16_t&) {
  set_reg_a(m, read8_stepping<Rules>(m, m.cpu.cpu_registers.hl));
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

template <ProfileRules Rules>
[[gnu::flatten]] int op_store_sp_at_immediate(Machine& m, uint16_t& pc) {
  const uint16_t address = fetch16<Rules>(m, pc);
  write8<Rules>(m, address, low_byte(sp(m)));
  write8<Rules>(m, static_cast<uint16_t>(address + 1), high_byte(sp(m)));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_jr(Machine& m, uint16_t& pc) {
  jump_relative(pc, fetch_offset<Rules>(m, pc));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_daa(Machine& m, uint16_t&) {
  CpuRules<Rules>::daa(m);
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_cpl(Machine& m, uint16_t&) {
  set_reg_a(m, static_cast<uint8_t>(~reg_a(m)));
  CpuRules<Rules>::cpl_flags(m);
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

template <ProfileRules Rules>
[[gnu::flatten]] int op_jp(Machine& m, uint16_t& pc) {
  pc = fetch16<Rules>(m, pc);
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_ret(Machine& m, uint16_t& pc) {
  pc = pop<Rules>(m);
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_call(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Rules>(m, pc);
  push<Rules>(m, pc);
  pc = target;
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_reti(Machine& m, uint16_t& pc) {
  m.cpu.ime = 1;
  recheck_after_step(m.step);
  pc = pop<Rules>(m);
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_store_a_high_immediate(Machine& m, uint16_t& pc) {
  high_write8<Rules>(m, fetch8<Rules>(m, pc), reg_a(m));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_load_a_high_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, high_read8<Rules>(m, fetch8<Rules>(m, pc)));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_store_a_high_c(Machine& m, uint16_t&) {
  high_write8<Rules>(m, reg8_read(m, kRegC), reg_a(m));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_load_a_high_c(Machine& m, uint16_t&) {
  set_reg_a(m, high_read8<Rules>(m, reg8_read(m, kRegC)));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_add_sp_offset(Machine& m, uint16_t& pc) {
  sp(m) = CpuRules<Rules>::sp_plus(m, fetch_offset<Rules>(m, pc));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_load_hl_sp_offset(Machine& m, uint16_t& pc) {
  m.cpu.cpu_registers.hl = CpuRules<Rules>::sp_plus(m, fetch_offset<Rules>(m, pc));
  return kAsTabled;
}

[[gnu::flatten]] int op_jp_hl(Machine& m, uint16_t& pc) {
  pc = m.cpu.cpu_registers.hl;
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_store_a_at_immediate(Machine& m, uint16_t& pc) {
  write8<Rules>(m, fetch16<Rules>(m, pc), reg_a(m));
  return kAsTabled;
}

template <ProfileRules Rules>
[[gnu::flatten]] int op_load_a_from_immediate(Machine& m, uint16_t& pc) {
  set_reg_a(m, read8<Rules>(m, fetch16<Rules>(m, pc)));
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
  const uint8_t opcode = mem_read<SpecifiedRules>(m, static_cast<uint16_t>(pc - 1));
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
  m.cpu.hw.stopped = 1;
  m.step.hw.running_ends = true;
  io_write<HardwareRules>(m, kDiv, 0);
  return kStopCycles - kOpcodeTimings[kStopOpcode].cycles;
}

// The console hangs on the opcodes it does not know, interrupts and all,
// after the same trace as the specified profile gives.
[[gnu::noinline, gnu::cold]] int op_illegal_hardware(Machine& m, uint16_t& pc) {
  const uint8_t opcode = mem_read<HardwareRules>(m, static_cast<uint16_t>(pc - 1));
  report_unimplemented(m, pc);
  --pc;
  m.cpu.hw.locked = 1;
  m.step.hw.running_ends = true;
  return kUnimplementedCycles - kOpcodeTimings[opcode].cycles;
}

// F's low four bits do not exist on the console: they always read 0.
[[gnu::flatten]] int op_pop_af_hardware(Machine& m, uint16_t&) {
  m.cpu.cpu_registers.af = static_cast<uint16_t>(pop<HardwareRules>(m) & 0xFFF0);
  return kAsTabled;
}

// With IME clear and an interrupt already pending the console does not halt,
// and fails to move PC past the next opcode (the HALT bug). Right after EI,
// IME is still clear for the HALT.
[[gnu::flatten]] int op_halt_hardware(Machine& m, uint16_t&) {
  // What is due counts the requests up to the opcode's fetch.
  hardware_cycles_catch_up(m);
  const bool ime_on = m.cpu.ime != 0 && m.cpu.hw.ei_delay != kEiTakingEffect;
  if (!ime_on && interrupts_due_hardware(m) != 0) {
    m.cpu.hw.halt_bug = 1;
  } else {
    m.cpu.halted = 1;
    m.step.hw.running_ends = true;
  }
  return kAsTabled;
}

// IME is set only after the next instruction, so that EI followed by RET
// returns before any interrupt is taken.
[[gnu::flatten]] int op_ei_hardware(Machine& m, uint16_t&) {
  m.cpu.hw.ei_delay = kEiRan;
  return kAsTabled;
}

// ---- The CB-prefixed instructions --------------------------------------------

template <int Code, ProfileRules Rules>
[[gnu::flatten]] int cb_execute(Machine& m) {
  constexpr int x = Code >> 6;
  constexpr int y = (Code >> 3) & 7;
  constexpr int z = Code & 7;
  uint8_t value = operand_read<Rules>(m, z);
  if constexpr (x == 0) {
    const uint8_t result = shift(m, y, value);
    if constexpr (y == kSwap) CpuRules<Rules>::swap_flags(m, result);
    operand_write<Rules>(m, z, result);
  } else if constexpr (x == 1) {
    bit_test(m, y, value);
  } else if constexpr (x == 2) {
    operand_write<Rules>(m, z, static_cast<uint8_t>(value & ~(1 << y)));
  } else {
    operand_write<Rules>(m, z, static_cast<uint8_t>(value | (1 << y)));
  }
  return cb_cycles(Code) - kOpcodeTimings[kCbPrefix].cycles;
}

template <ProfileRules Rules, std::size_t... Codes>
constexpr std::array<CbHandler, 256> make_cb_table(std::index_sequence<Codes...>) {
  return {&cb_execute<Codes, Rules>...};
}

template <ProfileRules Rules>
constexpr std::array<CbHandler, 256> kCbHandlers = make_cb_table<Rules>(std::make_index_sequence<256>());

template <ProfileRules Rules>
[[gnu::flatten]] int op_cb(Machine& m, uint16_t& pc) {
  return kCbHandlers<Rules>[fetch8<Rules>(m, pc)](m);
}

// ---- The generic decoder, resolved per opcode at compile time ----------------

template <int Cc, ProfileRules Rules>
[[gnu::flatten]] int op_jr_cc(Machine& m, uint16_t& pc) {
  int8_t offset = fetch_offset<Rules>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  jump_relative(pc, offset);
  return taken_extra(0x20 | Cc << 3);
}

template <int Pair, ProfileRules Rules>
[[gnu::flatten]] int op_load_pair_immediate(Machine& m, uint16_t& pc) {
  reg16_write(m, Pair, fetch16<Rules>(m, pc));
  return kAsTabled;
}

template <int Pair>
[[gnu::flatten]] int op_add_hl_pair(Machine& m, uint16_t&) {
  add_hl(m, reg16_read(m, Pair));
  return kAsTabled;
}

template <int Pair, int Step, ProfileRules Rules>
[[gnu::flatten]] int op_step_pair(Machine& m, uint16_t&) {
  const uint16_t before = reg16_read(m, Pair);
  CpuRules<Rules>::pair_stepped(m, before);
  reg16_write(m, Pair, static_cast<uint16_t>(before + Step));
  return kAsTabled;
}

template <int Code, ProfileRules Rules>
[[gnu::flatten]] int op_inc_r(Machine& m, uint16_t&) {
  operand_write<Rules>(m, Code, inc8(m, operand_read<Rules>(m, Code)));
  return kAsTabled;
}

template <int Code, ProfileRules Rules>
[[gnu::flatten]] int op_dec_r(Machine& m, uint16_t&) {
  operand_write<Rules>(m, Code, dec8(m, operand_read<Rules>(m, Code)));
  return kAsTabled;
}

template <int Code, ProfileRules Rules>
[[gnu::flatten]] int op_load_r_immediate(Machine& m, uint16_t& pc) {
  operand_write<Rules>(m, Code, fetch8<Rules>(m, pc));
  return kAsTabled;
}

template <int Destination, int Source, ProfileRules Rules>
[[gnu::flatten]] int op_load_r_r(Machine& m, uint16_t&) {
  operand_write<Rules>(m, Destination, operand_read<Rules>(m, Source));
  return kAsTabled;
}

template <int Op, int Code, ProfileRules Rules>
[[gnu::flatten]] int op_alu_r(Machine& m, uint16_t&) {
  alu(m, Op, operand_read<Rules>(m, Code));
  return kAsTabled;
}

// The console takes a cycle to test the condition before it pops.
template <int Cc, ProfileRules Rules>
[[gnu::flatten]] int op_ret_cc(Machine& m, uint16_t& pc) {
  machine_cycle<Rules>(m);
  if (!condition(m, Cc)) return kAsTabled;
  pc = pop<Rules>(m);
  return taken_extra(0xC0 | Cc << 3);
}

template <int Pair, ProfileRules Rules>
[[gnu::flatten]] int op_pop(Machine& m, uint16_t&) {
  stack_pair_ref(m, Pair) = pop<Rules>(m);
  return kAsTabled;
}

template <int Cc, ProfileRules Rules>
[[gnu::flatten]] int op_jp_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Rules>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  pc = target;
  return taken_extra(0xC2 | Cc << 3);
}

template <int Cc, ProfileRules Rules>
[[gnu::flatten]] int op_call_cc(Machine& m, uint16_t& pc) {
  uint16_t target = fetch16<Rules>(m, pc);
  if (!condition(m, Cc)) return kAsTabled;
  push<Rules>(m, pc);
  pc = target;
  return taken_extra(0xC4 | Cc << 3);
}

template <int Pair, ProfileRules Rules>
[[gnu::flatten]] int op_push(Machine& m, uint16_t&) {
  push<Rules>(m, stack_pair_ref(m, Pair));
  return kAsTabled;
}

template <int Op, ProfileRules Rules>
[[gnu::flatten]] int op_alu_immediate(Machine& m, uint16_t& pc) {
  alu(m, Op, fetch8<Rules>(m, pc));
  return kAsTabled;
}

template <int Y, ProfileRules Rules>
[[gnu::flatten]] int op_rst(Machine& m, uint16_t& pc) {
  push<Rules>(m, pc);
  pc = static_cast<uint16_t>(Y * 8);
  return kAsTabled;
}

// The generic decoder, by x, y and z. An opcode that matches none of its rows
// and has no handler of its own is one the processor does not implement.
template <int Op, ProfileRules Rules>
constexpr Handler generic_handler() {
  constexpr int x = Op >> 6;
  constexpr int y = (Op >> 3) & 7;
  constexpr int z = Op & 7;
  constexpr int p = y >> 1;
  constexpr int q = y & 1;
  if constexpr (x == 1) return &op_load_r_r<y, z, Rules>;
  if constexpr (x == 2) return &op_alu_r<y, z, Rules>;
  if constexpr (x == 0 && z == 0 && y >= 4) return &op_jr_cc<y & 3, Rules>;
  if constexpr (x == 0 && z == 1 && q == 0) return &op_load_pair_immediate<p, Rules>;
  if constexpr (x == 0 && z == 1 && q == 1) return &op_add_hl_pair<p>;
  if constexpr (x == 0 && z == 3) return &op_step_pair < p, q == 0 ? 1 : -1, Rules > ;
  if constexpr (x == 0 && z == 4) return &op_inc_r<y, Rules>;
  if constexpr (x == 0 && z == 5) return &op_dec_r<y, Rules>;
  if constexpr (x == 0 && z == 6) return &op_load_r_immediate<y, Rules>;
  if constexpr (x == 3 && z == 0 && y < 4) return &op_ret_cc<y, Rules>;
  if constexpr (x == 3 && z == 1 && q == 0) return &op_pop<p, Rules>;
  if constexpr (x == 3 && z == 2 && y < 4) return &op_jp_cc<y, Rules>;
  // Every y, so 0xE4, 0xEC, 0xF4 and 0xFC act as CALL NZ, Z, NC and C.
  if constexpr (x == 3 && z == 4) return &op_call_cc<y & 3, Rules>;
  if constexpr (x == 3 && z == 5 && q == 0) return &op_push<p, Rules>;
  if constexpr (x == 3 && z == 6) return &op_alu_immediate<y, Rules>;
  if constexpr (x == 3 && z == 7) return &op_rst<y, Rules>;
  return &op_unimplemented;
}

// The opcodes with a handler of their own; the rest go to the generic decoder.
template <ProfileRules Rules>
constexpr Handler dedicated_handler(int opcode, Handler generic) {
  switch (opcode) {
    case 0x00: return &op_nop;
    case 0x02: return &op_store_a_at_pair<kPairBc, Rules>;
    case 0x12: return &op_store_a_at_pair<kPairDe, Rules>;
    case 0x0A: return &op_load_a_from_pair<kPairBc, Rules>;
    case 0x1A: return &op_load_a_from_pair<kPairDe, Rules>;
    case 0x22: return &op_store_a_at_hl_step<1, Rules>;
    case 0x32: return &op_store_a_at_hl_step<-1, Rules>;
    case 0x2A: return &op_load_a_from_hl_step<1, Rules>;
    case 0x3A: return &op_load_a_from_hl_step<-1, Rules>;
    case 0x07: return &op_rotate_a<kRlc>;
    case 0x0F: return &op_rotate_a<kRrc>;
    case 0x17: return &op_rotate_a<kRl>;
    case 0x1F: return &op_rotate_a<kRr>;
    case 0x08: return &op_store_sp_at_immediate<Rules>;
    case 0x18: return &op_jr<Rules>;
    case 0x27: return &op_daa<Rules>;
    case 0x2F: return &op_cpl<Rules>;
    case 0x37: return &op_scf;
    case 0x3F: return &op_ccf;
    case 0x76: return &op_halt;
    case 0xC3: return &op_jp<Rules>;
    case 0xC9: return &op_ret<Rules>;
    case 0xCB: return &op_cb<Rules>;
    case 0xCD: return &op_call<Rules>;
    case 0xD9: return &op_reti<Rules>;
    case 0xE0: return &op_store_a_high_immediate<Rules>;
    case 0xF0: return &op_load_a_high_immediate<Rules>;
    case 0xE2: return &op_store_a_high_c<Rules>;
    case 0xF2: return &op_load_a_high_c<Rules>;
    case 0xE8: return &op_add_sp_offset<Rules>;
    case 0xF8: return &op_load_hl_sp_offset<Rules>;
    case 0xE9: return &op_jp_hl;
    case 0xEA: return &op_store_a_at_immediate<Rules>;
    case 0xFA: return &op_load_a_from_immediate<Rules>;
    case 0xF3: return &op_di;
    case 0xFB: return &op_ei;
    case 0xF9: return &op_load_sp_hl;
    default: return generic;
  }
}

constexpr Handler CpuRules<SpecifiedRules>::own_handler(int) { return nullptr; }

// The console knows no CALL at 0xE4, 0xEC, 0xF4 and 0xFC: they hang it like
// the other opcodes it does not know.
constexpr Handler CpuRules<HardwareRules>::own_handler(int opcode) {
  switch (opcode) {
    case kStopOpcode: return &op_stop_hardware;
    case 0x76: return &op_halt_hardware;
    case 0xF1: return &op_pop_af_hardware;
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

template <int Op, ProfileRules Rules>
constexpr Handler handler_for() {
  if constexpr (CpuRules<Rules>::own_handler(Op) != nullptr) return CpuRules<Rules>::own_handler(Op);
  return dedicated_handler<Rules>(Op, generic_handler<Op, Rules>());
}

// What an executed instruction hands back: PC after it in the low 16 bits,
// its machine cycles above. Both come back in one register.
constexpr int kCyclesShift = 16;
constexpr uint32_t kPcBits = 0xFFFF;

// The opcode's handler with its cycles from the timing table added: the
// handler is called through a constant, so it is inlined here and the table's
// count becomes part of its code rather than a lookup at every step.
template <int Op, ProfileRules Rules>
[[gnu::flatten]] uint32_t timed_handler(Machine& m, uint32_t pc_after_opcode) {
  constexpr Handler handler = handler_for<Op, Rules>();
  uint16_t pc = static_cast<uint16_t>(pc_after_opcode);
  const int cycles = kOpcodeTimings[Op].cycles + handler(m, pc);
  return pc | static_cast<uint32_t>(cycles) << kCyclesShift;
}

using TimedHandler = uint32_t (*)(Machine&, uint32_t pc_after_opcode);

// One table of handlers per profile, chosen at compile time: the profile is
// never tested per instruction.
template <ProfileRules Rules, std::size_t... Opcodes>
constexpr std::array<TimedHandler, 256> make_table(std::index_sequence<Opcodes...>) {
  return {&timed_handler<Opcodes, Rules>...};
}

template <ProfileRules Rules>
constexpr std::array<TimedHandler, 256> kHandlers = make_table<Rules>(std::make_index_sequence<256>());

// Fetches and executes the instruction at pc; moves pc past it and returns
// its machine cycles. pc_step is how far the fetch moves PC: 1, or 0 for the
// HALT bug's fetch.
template <ProfileRules Rules>
inline int execute(Machine& m, uint32_t& pc, uint32_t pc_step = 1) {
  const uint8_t opcode = read8<Rules>(m, static_cast<uint16_t>(pc));
  const uint32_t result = kHandlers<Rules>[opcode](m, pc + pc_step);
  pc = result & kPcBits;
  return static_cast<int>(result >> kCyclesShift);
}

// The hardware profile takes one interrupt at a time: two cycles of waiting
// (the second moves SP), the push of PC's high byte, then its low byte, and
// the jump. The interrupt is chosen, the highest priority (lowest bit) first,
// only between the two pushes: a high byte pushed onto IE that disables every
// pending one cancels the dispatch, which then jumps to 0x0000 and leaves IF
// as it was.
int dispatch_one_interrupt(Machine& m) {
  m.cpu.ime = 0;
  // A HALT whose bug kept PC on the opcode after it is returned to.
  const uint16_t pc = static_cast<uint16_t>(m.cpu.cpu_registers.pc - m.cpu.hw.halt_bug);
  m.cpu.hw.halt_bug = 0;
  machine_cycle<HardwareRules>(m);
  machine_cycle<HardwareRules>(m);
  sp(m) = static_cast<uint16_t>(sp(m) - 1);
  write8<HardwareRules>(m, sp(m), high_byte(pc));
  // The requests the LCD and the timers have made up to this cycle count.
  hardware_cycles_catch_up(m);
  const uint8_t pending = m.mem.io[kIf] & m.mem.io[kIe] & kInterruptMask;
  uint16_t vector = 0x0000;
  if (pending != 0) {
    const int bit = std::countr_zero(pending);
    m.mem.io[kIf] = static_cast<uint8_t>(m.mem.io[kIf] & ~(1 << bit));
    vector = static_cast<uint16_t>(kInterruptVectors + kVectorSpacing * bit);
  }
  sp(m) = static_cast<uint16_t>(sp(m) - 1);
  write8<HardwareRules>(m, sp(m), low_byte(pc));
  m.cpu.cpu_registers.pc = vector;
  return kDispatchCycles;
}

}  // namespace

void run_instructions(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  do {
    m.step.uncounted_clocks += execute<SpecifiedRules>(m, pc) * kClocksPerCycle;
  } while (m.step.uncounted_clocks < m.step.event_clocks);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
}

int execute_instruction(Machine& m) {
  uint32_t pc = m.cpu.cpu_registers.pc;
  const int cycles = execute<SpecifiedRules>(m, pc);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  return cycles;
}

namespace {

// The instruction after EI, or the one whose opcode the HALT bug fetches
// without moving PC. Out of line: most instructions follow neither.
[[gnu::noinline]] int execute_after_ei_or_halt(Machine& m) {
  // IME is on for the interrupts looked at after this instruction, which
  // itself still sees it off (a HALT right after EI).
  if (m.cpu.hw.ei_delay == kEiRan) {
    m.cpu.ime = 1;
    m.cpu.hw.ei_delay = kEiTakingEffect;
  }
  uint32_t pc = m.cpu.cpu_registers.pc;
  // Cleared before the instruction runs: it may be the HALT that sets it again.
  const uint32_t pc_step = 1u - m.cpu.hw.halt_bug;
  m.cpu.hw.halt_bug = 0;
  const int cycles = execute<HardwareRules>(m, pc, pc_step);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  if (m.cpu.hw.ei_delay == kEiTakingEffect) m.cpu.hw.ei_delay = kEiNone;
  return cycles;
}

// A step of a processor that does not idle and is no longer halted.
inline int hardware_running_step_cycles(Machine& m) {
  if (m.cpu.ime != 0 && interrupts_due_hardware(m) != 0) return dispatch_one_interrupt(m);
  if ((m.cpu.hw.ei_delay | m.cpu.hw.halt_bug) != 0) [[unlikely]]
    return execute_after_ei_or_halt(m);
  uint32_t pc = m.cpu.cpu_registers.pc;
  const int cycles = execute<HardwareRules>(m, pc);
  m.cpu.cpu_registers.pc = static_cast<uint16_t>(pc);
  return cycles;
}

inline int hardware_running_step(Machine& m) {
  m.step.hw.cycles_on_bus = 0;
  const int cycles = hardware_running_step_cycles(m);
  hardware_step_ends(m, cycles);
  return cycles;
}

}  // namespace

int cpu_step_hardware(Machine& m) {
  if (!cpu_idles_hardware(m)) {
    m.cpu.halted = 0;
    return hardware_running_step(m);
  }
  m.step.hw.cycles_on_bus = 0;
  hardware_step_ends(m, kHaltedCycles);
  return kHaltedCycles;
}

// Only HALT, STOP and an opcode that hangs the processor make it idle, and
// only a catch-up runs the LCD, so after the first step the loop looks at
// the flag they set alone; a processor halted on entry has an interrupt due
// and wakes.
int32_t run_instructions_hardware(Machine& m, int32_t clock_budget) {
  m.cpu.halted = 0;
  m.step.hw.running_ends = false;
  int32_t clocks = 0;
  do {
    clocks += hardware_running_step(m) * kClocksPerCycle;
  } while (clocks < clock_budget && !m.step.hw.running_ends);
  return clocks;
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
    push<SpecifiedRules>(m, m.cpu.cpu_registers.pc);
    m.cpu.cpu_registers.pc = static_cast<uint16_t>(kInterruptVectors + kVectorSpacing * bit);
    m.cpu.halted = 0;
  }
  m.unsaved.unimplemented_reported = false;
}

}  // namespace vantor
