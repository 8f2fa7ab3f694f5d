// The hardware-exact profile's processor, timers and interrupt sources: where
// they follow the console instead of the specified rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/joypad.h"
#include "core/cpu/cpu.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "core/timer/timers.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint16_t kCode = 0xC000;
constexpr uint16_t kStackTop = 0xDFF0;
constexpr int32_t kOneSecond = kClockRate;

class HardwareCpuTest : public ::testing::Test {
 protected:
  // The tests set the divider and TAC by hand between steps, so nothing may
  // be worked out ahead of them: the machine runs step by step.
  HardwareCpuTest() {
    m->profile = EmulationProfile::kHardware;
    m->step.hw.step_by_step = true;
    test::write_reports_into(m->host, reports);
    regs().pc = kCode;
    regs().sp = kStackTop;
  }

  CpuRegisters& regs() { return m->cpu.cpu_registers; }

  void load(const std::vector<uint8_t>& code, uint16_t at = kCode) {
    for (size_t i = 0; i < code.size(); ++i) mem_write(*m, static_cast<uint16_t>(at + i), code[i]);
  }

  void set_af(uint8_t a, uint8_t f) { regs().af = static_cast<uint16_t>(a << 8 | f); }

  // Runs the code at kCode for as many steps, returning their machine cycles.
  int run(const std::vector<uint8_t>& code, int steps = 1) {
    regs().pc = kCode;
    load(code);
    int cycles = 0;
    for (int i = 0; i < steps; ++i) cycles += cpu_step_hardware(*m);
    return cycles;
  }

  std::unique_ptr<Machine> m = test::bare_machine();
  std::string reports;
};

// ---- Flags as the console sets them ---------------------------------------------

struct FlagCase {
  const char* what;
  std::vector<uint8_t> code;
  uint8_t a, f;
  uint16_t sp;
  uint8_t result_a, result_f;
  uint16_t result_hl;  // checked for LD HL,SP+e only
};

TEST_F(HardwareCpuTest, InstructionsSetTheFlagsAsTheConsoleDoes) {
  const FlagCase cases[] = {
      {"CPL sets N and H", {0x2F}, 0x35, 0x80, kStackTop, 0xCA, 0xE0, 0},
      {"SWAP clears C", {0xCB, 0x37}, 0xF0, 0x70, kStackTop, 0x0F, 0x00, 0},
      {"SWAP of 0 sets Z only", {0xCB, 0x37}, 0x00, 0x70, kStackTop, 0x00, 0x80, 0},
      {"DAA after 0x15 + 0x27", {0x27}, 0x3C, 0x00, kStackTop, 0x42, 0x00, 0},
      {"DAA above 0x99 carries", {0x27}, 0x9A, 0x00, kStackTop, 0x00, 0x90, 0},
      {"DAA after a subtraction with H", {0x27}, 0x0F, 0x60, kStackTop, 0x09, 0x40, 0},
      {"DAA after a subtraction keeps C", {0x27}, 0x70, 0x50, kStackTop, 0x10, 0x50, 0},
      {"DAA with N, H set and A 0 borrows", {0x27}, 0x00, 0x60, kStackTop, 0xFA, 0x40, 0},
      {"LD HL,SP+2 carries out of the low byte", {0xF8, 0x02}, 0, 0xC0, 0xFFFE, 0, 0x30, 0x0000},
      {"LD HL,SP-8 from 5: no carries", {0xF8, 0xF8}, 0, 0xC0, 0x0005, 0, 0x00, 0xFFFD},
      {"LD HL,SP+1 from 0x0FFF: H and C", {0xF8, 0x01}, 0, 0x00, 0x0FFF, 0, 0x30, 0x1000},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    set_af(c.a, c.f);
    regs().sp = c.sp;
    run(c.code);
    EXPECT_EQ(m->cpu.a(), c.result_a);
    EXPECT_EQ(m->cpu.f(), c.result_f);
    if (c.code[0] == 0xF8) {
      EXPECT_EQ(regs().hl, c.result_hl);
    }
  }
}

TEST_F(HardwareCpuTest, AddSpOffsetClearsZAndNAndTakesTheLowByteCarries) {
  struct Case {
    uint16_t sp;
    uint8_t offset;
    uint16_t result;
    uint8_t flags;
  };
  const Case cases[] = {
      {0x00FF, 0x01, 0x0100, kFlagH | kFlagC},
      {0x0008, 0x08, 0x0010, kFlagH},  // the carry out of bit 3 alone
      {0x00F0, 0x10, 0x0100, kFlagC},
      {0x0005, 0xF8, 0xFFFD, 0},  // e taken unsigned: 0x05 + 0xF8 carries nowhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "sp=" << c.sp << " e=" << int(c.offset));
    set_af(0, kFlagZ | kFlagN);
    regs().sp = c.sp;
    EXPECT_EQ(run({0xE8, c.offset}), 4);
    EXPECT_EQ(regs().sp, c.result);
    EXPECT_EQ(m->cpu.f(), c.flags);
  }
}

TEST_F(HardwareCpuTest, PopAfDropsTheLowNibbleOfF) {
  mem_write16(*m, kStackTop, 0x12FF);
  run({0xF1});
  EXPECT_EQ(regs().af, 0x12F0);
}

// ---- Interrupts, HALT and EI -----------------------------------------------------

TEST_F(HardwareCpuTest, OneInterruptIsTakenPerStepInFiveCycles) {
  m->cpu.ime = 1;
  m->mem.io[kIe] = 0x05;
  m->mem.io[kIf] = 0x05;
  EXPECT_EQ(run({0x00}), 5);
  EXPECT_EQ(regs().pc, 0x0040);
  EXPECT_EQ(m->mem.io[kIf], 0x04);  // the timer waits for its turn
  EXPECT_EQ(m->cpu.ime, 0);
  EXPECT_EQ(mem_read16(*m, regs().sp), kCode);
}

TEST_F(HardwareCpuTest, HaltWithImeClearWakesWithoutTakingTheInterrupt) {
  m->mem.io[kIe] = kIntTimer;
  run({0x76, 0x04});  // HALT; INC B
  ASSERT_EQ(m->cpu.halted, 1);
  EXPECT_EQ(cpu_step_hardware(*m), 1);
  EXPECT_EQ(regs().pc, kCode + 1);
  m->mem.io[kIf] = kIntTimer;
  cpu_step_hardware(*m);
  EXPECT_EQ(m->cpu.halted, 0);
  EXPECT_EQ(regs().pc, kCode + 2);  // INC B ran where the handler would not
  EXPECT_EQ(regs().bc >> 8, 1);
  EXPECT_EQ(m->mem.io[kIf], kIntTimer);
}

// The byte after HALT is read twice: LD DE,0x0C04 (11 04 0C) becomes
// LD DE,0x0411 followed by INC C.
TEST_F(HardwareCpuTest, HaltWithAnInterruptPendingReadsTheNextByteTwice) {
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  regs().bc = 0;
  run({0x76, 0x11, 0x04, 0x0C, 0x00}, 3);
  EXPECT_EQ(m->cpu.halted, 0);
  EXPECT_EQ(regs().de, 0x0411);
  EXPECT_EQ(regs().bc & 0xFF, 1);
  EXPECT_EQ(regs().pc, kCode + 4);
}

TEST_F(HardwareCpuTest, EiTakesEffectAfterTheNextInstruction) {
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  run({0xFB, 0x00, 0x00}, 2);  // EI; NOP
  EXPECT_EQ(regs().pc, kCode + 2);
  EXPECT_EQ(cpu_step_hardware(*m), 5);
  EXPECT_EQ(regs().pc, 0x0040);
  EXPECT_EQ(mem_read16(*m, regs().sp), kCode + 2);
}

TEST_F(HardwareCpuTest, DiRightAfterEiKeepsInterruptsOff) {
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  run({0xFB, 0xF3, 0x00}, 3);
  EXPECT_EQ(regs().pc, kCode + 3);
  EXPECT_EQ(m->cpu.ime, 0);
}

// The interrupt is chosen between the two pushes of PC, so a high byte
// pushed onto IE (SP 0x0000) decides it; the low byte (SP 0x0001) comes too
// late. With nothing left enabled the dispatch jumps to 0x0000 and leaves IF.
TEST_F(HardwareCpuTest, ADispatchWhoseHighBytePushLandsOnIeChoosesAgain) {
  struct Case {
    const char* what;
    uint16_t pc, sp;
    uint8_t requested;  // in IE and IF
    uint16_t pc_after;
    uint8_t if_after;
  };
  const Case cases[] = {
      {"IE 0xC0 enables nothing: cancelled", 0xC000, 0x0000, kIntTimer, 0x0000, kIntTimer},
      {"IE 0xC2 keeps the LCD status of two", 0xC200, 0x0000, kIntVblank | kIntLcdStat, 0x0048, kIntVblank},
      {"the low byte 0x35 is too late to cancel", 0xC235, 0x0001, kIntSerial, 0x0058, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->cpu.ime = 1;
    m->mem.io[kIe] = c.requested;
    m->mem.io[kIf] = c.requested;
    regs().pc = c.pc;
    regs().sp = c.sp;
    EXPECT_EQ(cpu_step_hardware(*m), 5);
    EXPECT_EQ(regs().pc, c.pc_after);
    EXPECT_EQ(m->mem.io[kIf], c.if_after);
    EXPECT_EQ(m->cpu.ime, 0);
  }
}

// EI; HALT with an interrupt already pending: the HALT still sees IME clear
// and so does not halt, the handler is taken and returns to the HALT, which
// then waits for the next interrupt: INC B never runs.
TEST_F(HardwareCpuTest, HaltRightAfterEiTakesThePendingInterruptAndHaltsOnReturn) {
  test::put_rom(*m, 0x0040, {0xD9});  // RETI
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  regs().bc = 0;
  run({0xFB, 0x76, 0x04}, 6);  // EI; HALT; INC B
  EXPECT_EQ(m->cpu.halted, 1);
  EXPECT_EQ(regs().pc, kCode + 2);
  EXPECT_EQ(regs().bc >> 8, 0);
  EXPECT_EQ(m->mem.io[kIf], 0);
}

// ---- Instruction timing ------------------------------------------------------------

TEST_F(HardwareCpuTest, BranchesTakeTheirTakenAndNotTakenCycles) {
  struct Case {
    std::vector<uint8_t> code;
    uint8_t f;
    int cycles;
  };
  const Case cases[] = {
      {{0x20, 0x02}, 0x00, 3},
      {{0x20, 0x02}, 0x80, 2},
      {{0xC2, 0x00, 0xC1}, 0x00, 4},
      {{0xC2, 0x00, 0xC1}, 0x80, 3},
      {{0xC4, 0x00, 0xC1}, 0x00, 6},
      {{0xC4, 0x00, 0xC1}, 0x80, 3},
      {{0xC0}, 0x00, 5},
      {{0xC0}, 0x80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << int(c.code[0]) << " F=0x" << int(c.f));
    set_af(0, c.f);
    regs().sp = kStackTop;
    EXPECT_EQ(run(c.code), c.cycles);
  }
}

// ---- Memory accesses at their own machine cycle -----------------------------------

// The memory-timing ROMs' method: TIMA (0x10) counts once, on the falling edge
// of divider bit 5 at the end of machine cycle edge_cycle of the code (cycle 1
// fetches the opcode), and the code reads or writes TIMA. A NOP follows, so
// that a count after the code's last cycle is seen too.
class AccessCycleTest : public HardwareCpuTest {
 protected:
  static constexpr uint8_t kTimaStart = 0x10;
  static constexpr uint8_t kWritten = 0x40;
  static constexpr int kNoEdge = 16;  // past the end of any instruction and the NOP

  struct Outcome {
    uint16_t af;
    uint8_t tima;
    int cycles;  // of the code and the NOP
  };

  Outcome run_with_edge_at(std::vector<uint8_t> code, int edge_cycle) {
    set_af(kWritten, 0);
    regs().bc = 0xFF00 | kTima;
    regs().de = 0xFF00 | kTima;
    regs().hl = 0xFF00 | kTima;
    m->mem.io[kTac] = 0x06;  // bit 5: one count per 64 clocks
    m->mem.io[kTima] = kTimaStart;
    m->timer.hw.divider = static_cast<uint16_t>(64 - kClocksPerCycle * edge_cycle);
    code.push_back(0x00);
    const int cycles = run(code, 2);
    return {regs().af, m->mem.io[kTima], cycles};
  }

  // The last cycle whose count the access sees: a read sees it in what it
  // loads, a write overwrites it.
  int access_cycle(const std::vector<uint8_t>& code, bool write) {
    const Outcome without = run_with_edge_at(code, kNoEdge);
    int last_seen = 0;
    for (int cycle = 1; cycle <= without.cycles; ++cycle) {
      const Outcome with = run_with_edge_at(code, cycle);
      const bool seen = write ? with.tima == without.tima : with.af != without.af;
      if (seen) last_seen = cycle;
    }
    return last_seen;
  }
};

TEST_F(AccessCycleTest, ReadsAndWritesHappenOnTheLastCycleOfTheirInstruction) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    bool write;
    int cycle;
  };
  const Case cases[] = {
      {"LD A,(HL)", {0x7E}, false, 2},
      {"LD A,(BC)", {0x0A}, false, 2},
      {"ADD A,(HL)", {0x86}, false, 2},
      {"LDH A,(C)", {0xF2}, false, 2},
      {"LDH A,(n)", {0xF0, kTima}, false, 3},
      {"LD A,(nn)", {0xFA, kTima, 0xFF}, false, 4},
      {"BIT 0,(HL)", {0xCB, 0x46}, false, 3},
      {"LD (HL),A", {0x77}, true, 2},
      {"LD (DE),A", {0x12}, true, 2},
      {"LDH (C),A", {0xE2}, true, 2},
      {"LD (HL),n", {0x36, kWritten}, true, 3},
      {"LDH (n),A", {0xE0, kTima}, true, 3},
      {"LD (nn),A", {0xEA, kTima, 0xFF}, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(access_cycle(c.code, c.write), c.cycle);
  }
}

// A read-modify-write reads on its next-to-last cycle and writes on its last:
// a count up to the read is modified with the value, one between the read and
// the write is overwritten, a later one counts on top of the write.
TEST_F(AccessCycleTest, ReadModifyWriteReadsThenWritesOnItsLastTwoCycles) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    std::vector<uint8_t> tima_by_edge_cycle;  // edge at the end of cycle 1, 2, ...
  };
  const Case cases[] = {
      {"INC (HL)", {0x34}, {0x12, 0x12, 0x11, 0x12}},
      {"SET 7,(HL)", {0xCB, 0xFE}, {0x91, 0x91, 0x91, 0x90, 0x91}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.tima_by_edge_cycle.size(); ++i) {
      EXPECT_EQ(run_with_edge_at(c.code, static_cast<int>(i) + 1).tima, c.tima_by_edge_cycle[i]) << "cycle " << i + 1;
    }
  }
}

// ---- STOP and the opcodes the console does not know ----------------------------

TEST_F(HardwareCpuTest, StopWaitsForASelectedButtonAndResetsTheDivider) {
  m->timer.hw.divider = 0xABCD;
  m->mem.io[kP1] = 0x10;  // the buttons A, B, Select, Start selected
  load({0x10, 0x00, 0x04});
  regs().pc = kCode;
  run_steps(*m, false, kFrameClocks);
  EXPECT_EQ(m->cpu.hw.stopped, 1);
  EXPECT_EQ(regs().pc, kCode + 2);
  EXPECT_EQ(m->mem.io[kDiv], 0);

  m->unsaved.joypad_state = static_cast<uint8_t>(~kJoypadRight);  // not selected
  run_steps(*m, false, kFrameClocks);
  EXPECT_EQ(m->cpu.hw.stopped, 1);
  EXPECT_EQ(regs().bc >> 8, 0);

  m->unsaved.joypad_state = static_cast<uint8_t>(~kJoypadStart);
  run_steps(*m, false, 64);
  EXPECT_EQ(m->cpu.hw.stopped, 0);
  EXPECT_EQ(regs().bc >> 8, 1);
}

TEST_F(HardwareCpuTest, AnUnknownOpcodeLocksTheProcessorAfterOneTrace) {
  m->cpu.ime = 1;
  m->mem.io[kIe] = kIntVblank;
  run({0xD3}, 10);
  m->mem.io[kIf] = kIntVblank;
  run({0xD3}, 10);
  EXPECT_EQ(regs().pc, kCode);
  EXPECT_EQ(m->cpu.hw.locked, 1);
  EXPECT_EQ(m->mem.io[kIf], kIntVblank);  // never taken
  EXPECT_EQ(reports.find("unimplemented!"), reports.rfind("unimplemented!"));
  EXPECT_NE(reports.find("unimplemented!"), std::string::npos);
}

TEST_F(HardwareCpuTest, TheConditionalCallsOfTheSpecifiedRulesAreUnknownToTheConsole) {
  set_af(0, 0x10);
  run({0xFC, 0x00, 0xC1});
  EXPECT_EQ(m->cpu.hw.locked, 1);
  EXPECT_EQ(regs().sp, kStackTop);
}

// ---- Divider and timer ---------------------------------------------------------------

TEST_F(HardwareCpuTest, DivIsTheUpperByteOfADividerCountingEveryClock) {
  timers_step<HardwareRules>(*m, 255);
  EXPECT_EQ(m->mem.io[kDiv], 0);
  timers_step<HardwareRules>(*m, 1);
  EXPECT_EQ(m->mem.io[kDiv], 1);
  timers_step<HardwareRules>(*m, 0xFF00);
  EXPECT_EQ(m->mem.io[kDiv], 0);  // wrapped
}

TEST_F(HardwareCpuTest, TimaCountsEveryFallingEdgeOfItsDividerBit) {
  struct Case {
    uint8_t tac;
    int32_t clocks;
    int counts;
  };
  const Case cases[] = {{0x04, kOneSecond, 4096},
                        {0x05, kOneSecond, 262144 % 256},
                        {0x06, 64 * 3 + 63, 3},
                        {0x07, 256 * 5, 5},
                        {0x03, kOneSecond, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TAC " << int(c.tac));
    m->timer.hw.divider = 0;
    m->mem.io[kTima] = 0;
    m->mem.io[kTac] = c.tac;
    // One step at a time as the loop gives them, and all at once.
    for (int32_t given = 0; given < c.clocks; given += 4) timers_step<HardwareRules>(*m, std::min(4, c.clocks - given));
    const uint8_t stepped = m->mem.io[kTima];
    m->timer.hw.divider = 0;
    m->mem.io[kTima] = 0;
    timers_step<HardwareRules>(*m, c.clocks);
    EXPECT_EQ(m->mem.io[kTima], static_cast<uint8_t>(c.counts));
    EXPECT_EQ(stepped, static_cast<uint8_t>(c.counts));
  }
}

// TIMA at 0xFF counts past it as the divider reaches 16 (TAC 0x05 counts on
// bit 3) at the end of a machine cycle, cycle A: TIMA reads 0 there, and TMA
// and the interrupt arrive in the next one, cycle B. A register written in
// either of them, after that cycle's clocks, as the processor writes.
TEST_F(HardwareCpuTest, TimaReadsZeroForACycleAfterItOverflowsThenTakesTma) {
  struct Case {
    const char* what;
    int written_in_cycle;  // 0 for no write, A = 1, B = 2
    uint8_t offset, value;
    uint8_t tima_in_a, tima_in_b;
    bool interrupt;
  };
  const Case cases[] = {
      {"no write", 0, kTima, 0, 0x00, 0xAB, true},
      {"TIMA written in A cancels the reload", 1, kTima, 0x42, 0x42, 0x42, false},
      {"TIMA written in B is lost", 2, kTima, 0x42, 0x00, 0xAB, true},
      {"TMA written in A is the one loaded", 1, kTma, 0x42, 0x00, 0x42, true},
      {"TMA written in B reaches TIMA too", 2, kTma, 0x42, 0x00, 0x42, true},
      {"DIV written in A leaves the reload alone", 1, kDiv, 0, 0x00, 0xAB, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->mem.io[kTac] = 0x05;
    m->mem.io[kTma] = 0xAB;
    m->mem.io[kTima] = 0xFF;
    m->mem.io[kIf] = 0;
    m->timer.hw.divider = 12;
    m->timer.hw.tima_reload = TimaReload::kNone;
    timers_step<HardwareRules>(*m, kClocksPerCycle);
    if (c.written_in_cycle == 1) io_write(*m, c.offset, c.value);
    EXPECT_EQ(m->mem.io[kTima], c.tima_in_a);
    EXPECT_EQ(m->mem.io[kIf] & kIntTimer, 0);
    timers_step<HardwareRules>(*m, kClocksPerCycle);
    if (c.written_in_cycle == 2) io_write(*m, c.offset, c.value);
    EXPECT_EQ(m->mem.io[kTima], c.tima_in_b);
    EXPECT_EQ(m->mem.io[kIf] & kIntTimer, c.interrupt ? kIntTimer : 0);
    // Cycle B over, TMA no longer reaches TIMA.
    timers_step<HardwareRules>(*m, kClocksPerCycle);
    io_write(*m, kTma, 0x99);
    EXPECT_EQ(m->mem.io[kTima], c.tima_in_b);
  }
}

// Clocks given in one go reload as stepping them a cycle at a time does.
TEST_F(HardwareCpuTest, AnOverflowInsideALongerRunReloadsWithinIt) {
  m->mem.io[kTac] = 0x05;
  m->mem.io[kTma] = 0xAB;
  m->mem.io[kTima] = 0xFF;
  m->timer.hw.divider = 12;
  timers_step<HardwareRules>(*m, 3 * kClocksPerCycle);
  EXPECT_EQ(m->mem.io[kTima], 0xAB);
  EXPECT_EQ(m->mem.io[kIf] & kIntTimer, kIntTimer);
  EXPECT_EQ(m->timer.hw.tima_reload, TimaReload::kNone);
}

// The overflow at the end of a NOP is taken before the instruction after
// it, though IF shows the request only a cycle later.
TEST_F(HardwareCpuTest, AnOverflowInAnInstructionsLastCycleIsTakenBeforeTheNext) {
  m->cpu.ime = 1;
  m->mem.io[kIe] = kIntTimer;
  m->mem.io[kTac] = 0x05;
  m->mem.io[kTima] = 0xFF;
  m->timer.hw.divider = 12;
  run({0x00, 0x04});  // NOP; INC B
  EXPECT_EQ(m->mem.io[kTima], 0x00);
  EXPECT_EQ(m->mem.io[kIf] & kIntTimer, 0);
  EXPECT_EQ(cpu_step_hardware(*m), 5);
  EXPECT_EQ(regs().pc, 0x0050);
  EXPECT_EQ(mem_read16(*m, regs().sp), kCode + 1);
  EXPECT_EQ(m->mem.io[kIf] & kIntTimer, 0);  // requested and taken
}

// A halted processor wakes in the cycle the request arrives, as a running one
// sees it in its fetch: TIMA (TAC 0x05) overflows as the divider reaches 16,
// at the end of the third halted cycle after HALT's own, and the next step
// already takes the interrupt, or runs INC B with IME clear.
TEST_F(HardwareCpuTest, HaltEndsInTheCycleAfterTheOverflow) {
  for (const uint8_t ime : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "IME " << int(ime));
    m->cpu.ime = ime;
    m->cpu.halted = 0;
    m->mem.io[kIe] = kIntTimer;
    m->mem.io[kIf] = 0;
    m->mem.io[kTac] = 0x05;
    m->mem.io[kTima] = 0xFF;
    m->timer.hw.divider = 0;
    regs().bc = 0;
    EXPECT_EQ(run({0x76, 0x04}, 4), 4);  // HALT; INC B: HALT's cycle, then three halted ones
    ASSERT_EQ(m->cpu.halted, 1);
    EXPECT_EQ(m->mem.io[kTima], 0x00) << "overflowed, TMA not yet loaded";
    if (ime != 0) {
      EXPECT_EQ(cpu_step_hardware(*m), 5);
      EXPECT_EQ(regs().pc, 0x0050);
      EXPECT_EQ(mem_read16(*m, regs().sp), kCode + 1);
      EXPECT_EQ(m->mem.io[kIf] & kIntTimer, 0) << "requested and taken";
    } else {
      EXPECT_EQ(cpu_step_hardware(*m), 1);
      EXPECT_EQ(regs().pc, kCode + 2);
      EXPECT_EQ(regs().bc >> 8, 1);
      EXPECT_EQ(m->mem.io[kIf] & kIntTimer, kIntTimer);
    }
    EXPECT_EQ(m->cpu.halted, 0);
    regs().sp = kStackTop;
  }
}

TEST_F(HardwareCpuTest, ClearingTheDividerOrTheTimerCountsAFallingEdge) {
  struct Case {
    const char* what;
    uint16_t divider;
    uint8_t offset, value;
    int counts;
  };
  const Case cases[] = {
      {"DIV write with the bit set", 0x0008, kDiv, 0x00, 1}, {"DIV write with the bit clear", 0x0007, kDiv, 0x00, 0},
      {"TAC stop with the bit set", 0x0008, kTac, 0x01, 1},  {"TAC to a clear bit", 0x0008, kTac, 0x04, 1},
      {"TAC to another set bit", 0x0028, kTac, 0x06, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->mem.io[kTac] = 0x05;  // bit 3
    m->mem.io[kTima] = 0;
    m->timer.hw.divider = c.divider;
    io_write(*m, c.offset, c.value);
    EXPECT_EQ(m->mem.io[kTima], c.counts);
  }
}

// ---- Joypad and serial ---------------------------------------------------------------

TEST_F(HardwareCpuTest, ASelectedButtonGoingDownRaisesTheJoypadInterrupt) {
  m->unsaved.joypad_state = kJoypadNoneHeld;
  io_write(*m, kP1, 0x10);  // the buttons
  m->unsaved.joypad_state = static_cast<uint8_t>(~kJoypadUp);
  joypad_lines_update(*m);
  EXPECT_EQ(m->mem.io[kIf] & kIntJoypad, 0) << "directions are not selected";
  m->unsaved.joypad_state = static_cast<uint8_t>(~(kJoypadUp | kJoypadA));
  joypad_lines_update(*m);
  EXPECT_EQ(m->mem.io[kIf] & kIntJoypad, kIntJoypad);
  EXPECT_EQ(io_read(*m, kP1), 0xDE);

  m->mem.io[kIf] = 0;
  m->unsaved.joypad_state = kJoypadNoneHeld;
  joypad_lines_update(*m);
  EXPECT_EQ(m->mem.io[kIf], 0) << "a release raises nothing";
  m->unsaved.joypad_state = static_cast<uint8_t>(~kJoypadUp);
  io_write(*m, kP1, 0x00);  // selecting the directions with Up held
  EXPECT_EQ(m->mem.io[kIf] & kIntJoypad, kIntJoypad);
}

TEST_F(HardwareCpuTest, AnInternalClockTransferEndsAfterEightBitsWithNothingReceived) {
  std::string sent;
  m->host.serial_out = [&sent](uint8_t byte) { sent.push_back(static_cast<char>(byte)); };
  io_write(*m, kSb, 'x');
  io_write(*m, kSc, 0x81);
  EXPECT_EQ(sent, "x");
  timers_step<HardwareRules>(*m, 4096 - 4);
  EXPECT_EQ(m->mem.io[kSc], 0x81);
  EXPECT_EQ(m->mem.io[kIf] & kIntSerial, 0);
  timers_step<HardwareRules>(*m, 4);
  EXPECT_EQ(m->mem.io[kSc], 0x01);
  EXPECT_EQ(m->mem.io[kSb], 0xFF);
  EXPECT_EQ(m->mem.io[kIf] & kIntSerial, kIntSerial);

  m->mem.io[kIf] = 0;
  io_write(*m, kSc, 0x80);  // the other side's clock, which never comes
  timers_step<HardwareRules>(*m, kOneSecond);
  EXPECT_EQ(m->mem.io[kIf], 0);
}

// The bits go out on the falling edges of the divider's bit 8, so a transfer
// keeps the divider's phase: started half a bit in, it ends half a bit
// early, and a DIV write that clears the bit sends one.
TEST_F(HardwareCpuTest, TheSerialClockKeepsTheDividersPhase) {
  struct Case {
    const char* what;
    uint16_t divider;
    bool div_written;
    int32_t clocks;  // from the start to the end of the byte
  };
  const Case cases[] = {
      {"on an edge", 0x0000, false, 4096},
      {"half a bit in", 0x0100, false, 3840},
      {"a cycle before an edge", 0x01FC, false, 3588},
      {"DIV written with bit 8 set", 0x0100, true, 3584},
      {"DIV written with bit 8 clear", 0x00F0, true, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m->mem.io[kIf] = 0;
    m->timer.hw.divider = c.divider;
    io_write(*m, kSc, 0x81);
    if (c.div_written) io_write(*m, kDiv, 0);
    timers_step<HardwareRules>(*m, c.clocks - 4);
    EXPECT_EQ(m->mem.io[kIf] & kIntSerial, 0);
    timers_step<HardwareRules>(*m, 4);
    EXPECT_EQ(m->mem.io[kIf] & kIntSerial, kIntSerial);
  }
}

// The last bit going out in the next cycle, the fetch's, is taken before the
// instruction, though IF shows it only then.
TEST_F(HardwareCpuTest, ATransferEndingInTheNextCycleIsTakenBeforeTheInstruction) {
  m->cpu.ime = 1;
  m->mem.io[kIe] = kIntSerial;
  m->timer.hw.divider = 0x01F8;
  io_write(*m, kSc, 0x81);
  m->serial.hw.bits_left = 1;
  run({0x00, 0x04});  // NOP; INC B: the NOP runs the divider to 0x01FC
  EXPECT_EQ(regs().pc, kCode + 1);
  EXPECT_EQ(m->mem.io[kIf] & kIntSerial, 0);
  EXPECT_EQ(cpu_step_hardware(*m), 5);
  EXPECT_EQ(regs().pc, 0x0058);
  EXPECT_EQ(m->mem.io[kIf] & kIntSerial, 0) << "requested and taken";
  EXPECT_EQ(regs().bc >> 8, 0);
}

TEST_F(HardwareCpuTest, RegistersReadTheirUndrivenBitsAsOnes) {
  io_write(*m, kTac, 0x05);
  m->mem.io[kIf] = 0x01;
  EXPECT_EQ(io_read(*m, kTac), 0xFD);
  EXPECT_EQ(io_read(*m, kIf), 0xE1);
  EXPECT_EQ(io_read(*m, 0x4D), 0xFF);  // no speed switch on this console
  m->profile = EmulationProfile::kSpecified;
  EXPECT_EQ(io_read(*m, kIf), 0x01);
}

}  // namespace
}  // namespace vantor
