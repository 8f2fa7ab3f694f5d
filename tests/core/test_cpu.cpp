// The processor: flags and results of the instruction groups, cycle counts,
// interrupt dispatch, HALT and EI, and the opcodes it does not implement.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/cpu/disasm.h"
#include "core/machine.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint16_t kCode = 0xC000;  // test code runs from work RAM
constexpr uint16_t kData = 0xC800;  // where HL points for (HL) operands
constexpr uint16_t kStackTop = 0xDFF0;
constexpr uint8_t kLowNibble = 0x05;  // F's low bits, which only POP AF may change

// A machine with a zero-filled ROM (so the interrupt vectors hold NOPs) and
// the code under test in work RAM.
class CpuTest : public ::testing::Test {
 protected:
  CpuTest() {
    test::write_reports_into(m->host, reports);
    regs().pc = kCode;
    regs().sp = kStackTop;
    regs().hl = kData;
  }

  CpuRegisters& regs() { return m->cpu.cpu_registers; }

  void load(const std::vector<uint8_t>& code, uint16_t at = kCode) {
    for (size_t i = 0; i < code.size(); ++i) mem_write(*m, static_cast<uint16_t>(at + i), code[i]);
  }

  void put_rom(uint16_t at, const std::vector<uint8_t>& code) { test::put_rom(*m, at, code); }

  void set_a(uint8_t a) { regs().af = static_cast<uint16_t>((a << 8) | (regs().af & 0xFF)); }
  void set_f(uint8_t f) { regs().af = static_cast<uint16_t>((regs().af & 0xFF00) | f); }

  // Runs one instruction placed at kCode from a fresh start.
  int run(const std::vector<uint8_t>& code) {
    regs().pc = kCode;
    load(code);
    return cpu_step(*m);
  }

  uint16_t stack_word(int index) { return mem_read16(*m, static_cast<uint16_t>(regs().sp + 2 * index)); }

  std::unique_ptr<Machine> m = test::bare_machine();
  std::string reports;  // what the machine reported, as the console prints it
};

// ---- Register codes ------------------------------------------------------------

TEST_F(CpuTest, RegisterCodesMapOntoThePairBytesAndHl) {
  regs().bc = 0x0102;
  regs().de = 0x0304;
  regs().hl = 0xC805;
  regs().af = 0x0700;
  mem_write(*m, 0xC805, 0x66);
  const uint8_t expected[8] = {0x01, 0x02, 0x03, 0x04, 0xC8, 0x05, 0x66, 0x07};
  for (int code = 0; code < 8; ++code) EXPECT_EQ(reg8_read(*m, code), expected[code]) << code;

  reg8_write(*m, kRegB, 0xAA);
  reg8_write(*m, kRegE, 0xBB);
  reg8_write(*m, kRegAtHl, 0xCC);
  reg8_write(*m, kRegA, 0xDD);
  EXPECT_EQ(regs().bc, 0xAA02);
  EXPECT_EQ(regs().de, 0x03BB);
  EXPECT_EQ(mem_read(*m, 0xC805), 0xCC);
  EXPECT_EQ(regs().af, 0xDD00);

  regs().sp = 0x1234;
  EXPECT_EQ(reg16_read(*m, kPairSpOrAf), 0x1234);
  reg16_write(*m, kPairDe, 0xBEEF);
  EXPECT_EQ(regs().de, 0xBEEF);
}

// ---- ALU -----------------------------------------------------------------------

struct AluCase {
  uint8_t immediate_opcode;  // the "op A,n" form; y selects the operation
  uint8_t a;
  uint8_t operand;
  bool carry_in;
  uint8_t result;
  uint8_t flags;
};

// Each case runs three ways: with an immediate, with B and with (HL).
TEST_F(CpuTest, AluOperationsSetResultAndFlags) {
  const AluCase cases[] = {
      {0xC6, 0x3A, 0xC6, false, 0x00, kFlagZ | kFlagH | kFlagC},  // ADD
      {0xC6, 0x0F, 0x01, false, 0x10, kFlagH},
      {0xC6, 0x80, 0x80, false, 0x00, kFlagZ | kFlagC},
      {0xC6, 0x08, 0x08, false, 0x10, kFlagH},  // the carry out of bit 3, not bit 3 itself
      {0xCE, 0xE1, 0x0F, true, 0xF1, kFlagH},   // ADC
      {0xCE, 0xFF, 0x00, true, 0x00, kFlagZ | kFlagH | kFlagC},
      {0xCE, 0x0E, 0x01, true, 0x10, kFlagH},
      {0xD6, 0x3E, 0x3E, false, 0x00, kFlagZ | kFlagN},  // SUB
      {0xD6, 0x3E, 0x0F, false, 0x2F, kFlagN | kFlagH},
      {0xD6, 0x3E, 0x40, false, 0xFE, kFlagN | kFlagC},
      {0xD6, 0x00, 0x01, false, 0xFF, kFlagN | kFlagH | kFlagC},
      {0xDE, 0x3B, 0x2A, true, 0x10, kFlagN},  // SBC
      {0xDE, 0x3B, 0x4F, true, 0xEB, kFlagN | kFlagH | kFlagC},
      {0xFE, 0x3C, 0x2F, false, 0x3C, kFlagN | kFlagH},  // CP keeps A
      {0xFE, 0x3C, 0x3C, false, 0x3C, kFlagZ | kFlagN},
      {0xFE, 0x3C, 0x40, false, 0x3C, kFlagN | kFlagC},
      {0xE6, 0x5A, 0x3F, true, 0x1A, kFlagH},  // AND
      {0xE6, 0x5A, 0xA5, false, 0x00, kFlagZ | kFlagH},
      {0xEE, 0xFF, 0xFF, true, 0x00, kFlagZ},  // XOR
      {0xEE, 0x0F, 0xF0, false, 0xFF, 0},
      {0xF6, 0x00, 0x00, true, 0x00, kFlagZ},  // OR
      {0xF6, 0x5A, 0x0F, false, 0x5F, 0},
  };
  for (const AluCase& c : cases) {
    const uint8_t register_form = static_cast<uint8_t>(0x80 | (c.immediate_opcode & 0x38));
    struct Form {
      std::vector<uint8_t> code;
      int cycles;
    };
    const Form forms[] = {{{c.immediate_opcode, c.operand}, 2},
                          {{static_cast<uint8_t>(register_form | kRegB)}, 1},
                          {{static_cast<uint8_t>(register_form | kRegAtHl)}, 2}};
    for (const Form& form : forms) {
      SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << int(form.code[0]) << " a=0x" << int(c.a) << " v=0x"
                                      << int(c.operand));
      set_a(c.a);
      set_f(static_cast<uint8_t>(kFlagN | kFlagH | (c.carry_in ? kFlagC : 0) | kLowNibble));
      regs().bc = static_cast<uint16_t>(c.operand << 8);
      mem_write(*m, kData, c.operand);
      EXPECT_EQ(run(form.code), form.cycles);
      EXPECT_EQ(m->cpu.a(), c.result);
      EXPECT_EQ(m->cpu.f(), c.flags | kLowNibble);
    }
  }
}

struct IncDecCase {
  bool decrement;
  uint8_t value;
  bool carry_in;
  uint8_t result;
  uint8_t flags;
};

TEST_F(CpuTest, IncAndDecSetHalfCarryFromTheLowNibbleAndKeepCarry) {
  const IncDecCase cases[] = {
      {false, 0x0F, true, 0x10, kFlagH | kFlagC},
      {false, 0xFF, false, 0x00, kFlagZ | kFlagH},
      {false, 0x41, false, 0x42, 0},
      {false, 0x07, false, 0x08, 0},  // a carry into bit 3 is no half-carry
      {true, 0x10, false, 0x0F, kFlagN | kFlagH},
      {true, 0x01, false, 0x00, kFlagZ | kFlagN},
      {true, 0x00, false, 0xFF, kFlagN | kFlagH},
      {true, 0x42, true, 0x41, kFlagN | kFlagC},
      {true, 0x08, false, 0x07, kFlagN},  // nor a borrow from bit 3
  };
  for (const IncDecCase& c : cases) {
    const uint8_t on_b = c.decrement ? 0x05 : 0x04;
    const uint8_t on_hl = c.decrement ? 0x35 : 0x34;
    SCOPED_TRACE(testing::Message() << (c.decrement ? "dec " : "inc ") << int(c.value));
    const uint8_t flags_in =
        static_cast<uint8_t>((c.decrement ? kFlagZ : kFlagN) | (c.carry_in ? kFlagC : 0) | kLowNibble);

    set_f(flags_in);
    regs().bc = static_cast<uint16_t>(c.value << 8);
    EXPECT_EQ(run({on_b}), 1);
    EXPECT_EQ(reg8_read(*m, kRegB), c.result);
    EXPECT_EQ(m->cpu.f(), c.flags | kLowNibble);

    set_f(flags_in);
    mem_write(*m, kData, c.value);
    EXPECT_EQ(run({on_hl}), 3);
    EXPECT_EQ(mem_read(*m, kData), c.result);
    EXPECT_EQ(m->cpu.f(), c.flags | kLowNibble);
  }
}

TEST_F(CpuTest, AddHlSetsHalfCarryFromBit11AndCarryFromBit15) {
  struct Case {
    uint16_t hl;
    uint16_t de;
    uint16_t result;
    uint8_t flags;
  };
  const Case cases[] = {
      {0x0FFF, 0x0001, 0x1000, kFlagH},
      {0xFFFF, 0x0001, 0x0000, kFlagH | kFlagC},
      {0x8000, 0x8000, 0x0000, kFlagC},
      {0x1234, 0x0101, 0x1335, 0},
  };
  for (const Case& c : cases) {
    regs().hl = c.hl;
    regs().de = c.de;
    set_f(kFlagZ | kFlagN | kLowNibble);
    EXPECT_EQ(run({0x19}), 2);
    EXPECT_EQ(regs().hl, c.result);
    EXPECT_EQ(m->cpu.f(), kFlagZ | c.flags | kLowNibble) << std::hex << c.hl << "+" << c.de;
  }
}

struct DaaCase {
  uint8_t a;
  uint8_t flags_in;
  uint8_t result;
  uint8_t flags_out;
};

TEST_F(CpuTest, DaaFixesTheLowDigitFirstAndTestsTheHighDigitAfterwards) {
  const DaaCase cases[] = {
      {0x3C, 0, 0x42, 0},  // 0x15 + 0x27
      {0x00, kFlagN | kFlagH, 0x9A, kFlagN | kFlagC},
      {0x9A, 0, 0x00, kFlagZ | kFlagC},
      {0x45, kFlagC, 0xA5, kFlagC},
      {0x12, kFlagH, 0x18, 0},
      {0x0F, kFlagN, 0x09, kFlagN},
      // The high-digit test sees the low fix's result, 0x9A, and leaves it.
      {0xA0, kFlagN | kFlagH, 0x9A, kFlagN},
      // A low fix that carries out of the byte is a decimal carry (61 + 99).
      {0xFA, 0, 0x60, kFlagC},
  };
  for (const DaaCase& c : cases) {
    set_a(c.a);
    set_f(c.flags_in | kLowNibble);
    EXPECT_EQ(run({0x27}), 1);
    EXPECT_EQ(m->cpu.a(), c.result) << std::hex << int(c.a) << " f=" << int(c.flags_in);
    EXPECT_EQ(m->cpu.f(), c.flags_out | kLowNibble) << std::hex << int(c.a) << " f=" << int(c.flags_in);
  }
}

// Every sum and difference of two decimal bytes (with carry in) comes out as
// its decimal value, with C set when it leaves 0-99.
TEST_F(CpuTest, DaaAfterAdcAndSbcGivesEveryDecimalResult) {
  auto bcd = [](int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); };
  struct Operation {
    uint8_t opcode;
    int sign;
  };
  for (Operation op : {Operation{0xCE, 1}, Operation{0xDE, -1}}) {  // adc a, n / sbc a, n
    for (int x = 0; x < 100; ++x) {
      for (int y = 0; y < 100; ++y) {
        for (int carry_in = 0; carry_in < 2; ++carry_in) {
          set_a(bcd(x));
          set_f(carry_in != 0 ? kFlagC : 0);
          run({op.opcode, bcd(y), 0x27});
          cpu_step(*m);  // daa
          const int exact = x + op.sign * (y + carry_in);
          ASSERT_EQ(m->cpu.a(), bcd((exact + 100) % 100)) << x << " " << op.sign << " " << y << " c" << carry_in;
          ASSERT_EQ((m->cpu.f() & kFlagC) != 0, exact < 0 || exact >= 100) << x << " " << op.sign << " " << y;
        }
      }
    }
  }
}

struct SpOffsetCase {
  uint16_t sp;
  uint8_t offset;
  uint16_t result;
  uint8_t flags;
};

// H is the carry into bit 12 and C an overflow of the 16-bit range; Z and N
// keep whatever they held.
TEST_F(CpuTest, SpPlusOffsetFlags) {
  const SpOffsetCase cases[] = {
      {0xFFFE, 0x02, 0x0000, kFlagH | kFlagC},
      {0x0005, 0xF8, 0xFFFD, kFlagC},
      {0x0FFF, 0x01, 0x1000, kFlagH},
      {0xD000, 0x10, 0xD010, 0},
  };
  for (const SpOffsetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "sp=" << c.sp << " e=" << int(c.offset));
    regs().sp = c.sp;
    set_f(kFlagZ | kFlagN | kLowNibble);
    EXPECT_EQ(run({0xF8, c.offset}), 3);  // ld hl, sp + e
    EXPECT_EQ(regs().hl, c.result);
    EXPECT_EQ(regs().sp, c.sp);
    EXPECT_EQ(m->cpu.f(), kFlagZ | kFlagN | c.flags | kLowNibble);

    set_f(kLowNibble);
    EXPECT_EQ(run({0xE8, c.offset}), 4);  // add sp, e
    EXPECT_EQ(regs().sp, c.result);
    EXPECT_EQ(m->cpu.f(), c.flags | kLowNibble);
  }
}

// ---- Rotates, CB instructions, flag instructions ------------------------------

struct ShiftCase {
  uint8_t opcode;
  uint8_t value;
  uint8_t flags_in;
  uint8_t result;
  uint8_t flags_out;
};

TEST_F(CpuTest, AccumulatorRotatesAlwaysClearZ) {
  const ShiftCase cases[] = {
      {0x07, 0x00, kFlagZ, 0x00, 0},                                               // rlca
      {0x07, 0x80, 0, 0x01, kFlagC}, {0x0F, 0x01, kFlagN | kFlagH, 0x80, kFlagC},  // rrca
      {0x17, 0x80, 0, 0x00, kFlagC},                                               // rla
      {0x17, 0x01, kFlagC, 0x03, 0}, {0x1F, 0x01, kFlagC, 0x80, kFlagC},           // rra
  };
  for (const ShiftCase& c : cases) {
    set_a(c.value);
    set_f(c.flags_in | kLowNibble);
    EXPECT_EQ(run({c.opcode}), 1);
    EXPECT_EQ(m->cpu.a(), c.result) << std::hex << int(c.opcode) << " " << int(c.value);
    EXPECT_EQ(m->cpu.f(), c.flags_out | kLowNibble) << std::hex << int(c.opcode) << " " << int(c.value);
  }
}

// The cases use register B (z = 0); each also runs on (HL).
TEST_F(CpuTest, CbInstructionsOnRegisterAndMemory) {
  constexpr uint8_t kNH = kFlagN | kFlagH;
  const ShiftCase cases[] = {
      {0x00, 0x85, kNH, 0x0B, kFlagC},  // rlc
      {0x00, 0x00, kNH, 0x00, kFlagZ},
      {0x08, 0x01, kNH, 0x80, kFlagC},           // rrc
      {0x10, 0x80, kNH, 0x00, kFlagZ | kFlagC},  // rl
      {0x10, 0x11, kFlagC, 0x23, 0},
      {0x18, 0x01, kFlagC, 0x80, kFlagC},              // rr
      {0x20, 0xFF, kNH, 0xFE, kFlagC},                 // sla
      {0x28, 0x81, kNH, 0xC0, kFlagC},                 // sra keeps bit 7
      {0x30, 0xF1, kNH | kFlagC, 0x1F, kNH | kFlagC},  // swap sets only Z
      {0x30, 0x00, kFlagC, 0x00, kFlagZ | kFlagC},
      {0x38, 0x01, kNH, 0x00, kFlagZ | kFlagC},                       // srl
      {0x78, 0x7F, kFlagN | kFlagC, 0x7F, kFlagZ | kFlagH | kFlagC},  // bit 7
      {0x40, 0x01, kFlagZ | kFlagN, 0x01, kFlagH},                    // bit 0
      {0x98, 0xFF, kFlagZ | kFlagC, 0xF7, kFlagZ | kFlagC},           // res 3
      {0xF8, 0x00, kNH, 0x80, kNH},                                   // set 7
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "cb 0x" << int(c.opcode) << " of 0x" << int(c.value));
    const bool is_bit_test = (c.opcode >> 6) == 1;

    set_f(c.flags_in | kLowNibble);
    regs().bc = static_cast<uint16_t>(c.value << 8);
    EXPECT_EQ(run({0xCB, static_cast<uint8_t>(c.opcode | kRegB)}), 2);
    EXPECT_EQ(reg8_read(*m, kRegB), c.result);
    EXPECT_EQ(m->cpu.f(), c.flags_out | kLowNibble);
    EXPECT_EQ(regs().pc, kCode + 2);

    set_f(c.flags_in | kLowNibble);
    mem_write(*m, kData, c.value);
    EXPECT_EQ(run({0xCB, static_cast<uint8_t>(c.opcode | kRegAtHl)}), is_bit_test ? 3 : 4);
    EXPECT_EQ(mem_read(*m, kData), c.result);
    EXPECT_EQ(m->cpu.f(), c.flags_out | kLowNibble);
  }
}

TEST_F(CpuTest, CplScfCcf) {
  set_a(0x35);
  set_f(0x5A);
  EXPECT_EQ(run({0x2F}), 1);
  EXPECT_EQ(m->cpu.a(), 0xCA);
  EXPECT_EQ(m->cpu.f(), 0x5A);  // CPL leaves every flag alone

  set_f(kFlagZ | kFlagN | kFlagH | kLowNibble);
  run({0x37});
  EXPECT_EQ(m->cpu.f(), kFlagZ | kFlagC | kLowNibble);

  set_f(kFlagN | kFlagH | kFlagC | kLowNibble);
  run({0x3F});
  EXPECT_EQ(m->cpu.f(), kLowNibble);
  set_f(kFlagZ | kLowNibble);
  run({0x3F});
  EXPECT_EQ(m->cpu.f(), kFlagZ | kFlagC | kLowNibble);
}

// ---- Loads and the stack -------------------------------------------------------

TEST_F(CpuTest, LoadsThroughHlWithStepAndTheHighPage) {
  set_a(0x77);
  run({0x22});  // ld (hl+), a
  EXPECT_EQ(mem_read(*m, kData), 0x77);
  EXPECT_EQ(regs().hl, kData + 1);

  mem_write(*m, kData + 1, 0x99);
  run({0x3A});  // ld a, (hl-)
  EXPECT_EQ(m->cpu.a(), 0x99);
  EXPECT_EQ(regs().hl, kData);

  EXPECT_EQ(run({0xE0, 0x80}), 3);  // ldh ($ff80), a
  EXPECT_EQ(m->mem.io[0x80], 0x99);
  regs().bc = 0x0081;
  set_a(0x12);
  EXPECT_EQ(run({0xE2}), 2);  // ld ($ff00 + c), a
  EXPECT_EQ(m->mem.io[0x81], 0x12);

  regs().sp = 0xABCD;
  EXPECT_EQ(run({0x08, 0x00, 0xC9}), 5);  // ld ($c900), sp
  EXPECT_EQ(mem_read16(*m, 0xC900), 0xABCD);
}

TEST_F(CpuTest, CallPushesReturnAddressLowByteAtSp) {
  EXPECT_EQ(run({0xCD, 0x34, 0xC1}), 6);
  EXPECT_EQ(regs().pc, 0xC134);
  EXPECT_EQ(regs().sp, kStackTop - 2);
  EXPECT_EQ(mem_read(*m, kStackTop - 2), 0x03);
  EXPECT_EQ(mem_read(*m, kStackTop - 1), 0xC0);

  load({0xC9}, 0xC134);
  EXPECT_EQ(cpu_step(*m), 4);
  EXPECT_EQ(regs().pc, kCode + 3);
  EXPECT_EQ(regs().sp, kStackTop);
}

TEST_F(CpuTest, RstAndRetiAndJumps) {
  EXPECT_EQ(run({0xFF}), 4);  // rst $38
  EXPECT_EQ(regs().pc, 0x0038);
  EXPECT_EQ(stack_word(0), kCode + 1);

  regs().sp = kStackTop - 2;
  mem_write16(*m, regs().sp, 0xC222);
  m->cpu.ime = 0;
  EXPECT_EQ(run({0xD9}), 4);  // reti
  EXPECT_EQ(m->cpu.ime, 1);
  EXPECT_EQ(regs().pc, 0xC222);

  EXPECT_EQ(run({0x18, 0xFE}), 3);  // jr to itself
  EXPECT_EQ(regs().pc, kCode);
  regs().hl = 0x4567;
  EXPECT_EQ(run({0xE9}), 1);  // jp hl
  EXPECT_EQ(regs().pc, 0x4567);
}

TEST_F(CpuTest, PopAfLoadsAllEightBitsOfF) {
  regs().sp = kStackTop - 2;
  mem_write16(*m, regs().sp, 0xAB12);
  EXPECT_EQ(run({0xF1}), 3);  // pop af
  EXPECT_EQ(regs().af, 0xAB12);
  EXPECT_EQ(m->cpu.f(), 0x12);
  EXPECT_EQ(regs().sp, kStackTop);

  EXPECT_EQ(run({0xF5}), 4);  // push af
  EXPECT_EQ(stack_word(0), 0xAB12);
}

// ---- Conditional branches -------------------------------------------------------

// Flags that make condition cc (NZ, Z, NC, C) come out as wanted.
uint8_t flags_for(int cc, bool taken) {
  const uint8_t bit = cc < 2 ? kFlagZ : kFlagC;
  const bool set_means_taken = (cc & 1) != 0;
  return taken == set_means_taken ? bit : 0;
}

class ConditionalTest : public CpuTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 protected:
  int cc() const { return std::get<0>(GetParam()); }
  bool taken() const { return std::get<1>(GetParam()); }
  uint8_t y_bits() const { return static_cast<uint8_t>(cc() << 3); }
  void SetUp() override { set_f(flags_for(cc(), taken())); }
};

TEST_P(ConditionalTest, JrCc) {
  EXPECT_EQ(run({static_cast<uint8_t>(0x20 | y_bits()), 0x05}), taken() ? 3 : 2);
  EXPECT_EQ(regs().pc, taken() ? kCode + 7 : kCode + 2);
}

TEST_P(ConditionalTest, JpCc) {
  EXPECT_EQ(run({static_cast<uint8_t>(0xC2 | y_bits()), 0x00, 0xC1}), taken() ? 4 : 3);
  EXPECT_EQ(regs().pc, taken() ? 0xC100 : kCode + 3);
}

// 0xE4, 0xEC, 0xF4 and 0xFC decode their condition from the low two bits of y
// and so act as CALL NZ, Z, NC and C.
TEST_P(ConditionalTest, CallCcIncludingTheUpperOpcodes) {
  for (uint8_t base : {0xC4, 0xE4}) {
    regs().sp = kStackTop;
    EXPECT_EQ(run({static_cast<uint8_t>(base | y_bits()), 0x00, 0xC1}), taken() ? 6 : 3);
    EXPECT_EQ(regs().pc, taken() ? 0xC100 : kCode + 3) << std::hex << int(base | y_bits());
    EXPECT_EQ(regs().sp, taken() ? kStackTop - 2 : kStackTop);
    if (taken()) {
      EXPECT_EQ(stack_word(0), kCode + 3);
    }
  }
}

TEST_P(ConditionalTest, RetCc) {
  regs().sp = kStackTop - 2;
  mem_write16(*m, regs().sp, 0xC123);
  EXPECT_EQ(run({static_cast<uint8_t>(0xC0 | y_bits())}), taken() ? 5 : 2);
  EXPECT_EQ(regs().pc, taken() ? 0xC123 : kCode + 1);
  EXPECT_EQ(regs().sp, taken() ? kStackTop : kStackTop - 2);
}

INSTANTIATE_TEST_SUITE_P(AllConditions, ConditionalTest, ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()),
                         [](const auto& info) {
                           return "cc" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_taken" : "_not_taken");
                         });

// ---- Cycle counts ---------------------------------------------------------------

// JR cc, RET cc, JP cc and CALL cc (with the four upper CALL opcodes).
bool is_conditional(uint8_t opcode) {
  return (opcode & 0xE7) == 0x20 || (opcode & 0xE7) == 0xC0 || (opcode & 0xE7) == 0xC2 || (opcode & 0xC7) == 0xC4;
}

// Machine cycles of every opcode, a conditional branch counted as taken,
// written out from the processor's documentation rather than taken from the
// table the processor counts with. 0 marks the opcodes the processor does not
// have (and CB, the prefix).
// clang-format off
constexpr uint8_t kDocumentedCycles[256] = {
//  x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    1, 3, 2, 2, 1, 1, 2, 1, 5, 2, 2, 2, 1, 1, 2, 1,  // 0x
    1, 3, 2, 2, 1, 1, 2, 1, 3, 2, 2, 2, 1, 1, 2, 1,  // 1x
    3, 3, 2, 2, 1, 1, 2, 1, 3, 2, 2, 2, 1, 1, 2, 1,  // 2x
    3, 3, 2, 2, 3, 3, 3, 1, 3, 2, 2, 2, 1, 1, 2, 1,  // 3x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 4x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 5x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 6x
    2, 2, 2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1,  // 7x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 8x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 9x
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // Ax
    1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // Bx
    5, 3, 4, 4, 6, 4, 2, 4, 5, 4, 4, 0, 6, 6, 2, 4,  // Cx
    5, 3, 4, 0, 6, 4, 2, 4, 5, 4, 4, 0, 6, 0, 2, 4,  // Dx
    3, 3, 2, 0, 0, 4, 2, 4, 4, 1, 4, 0, 0, 0, 2, 4,  // Ex
    3, 3, 2, 1, 0, 4, 2, 4, 3, 2, 4, 1, 0, 0, 2, 4,  // Fx
};
// clang-format on

// CB instructions: 2 cycles on a register, 4 on (HL), which BIT only reads: 3.
int documented_cb_cycles(uint8_t code) {
  const bool on_memory = (code & 0x07) == 0x06;
  const bool is_bit = (code & 0xC0) == 0x40;
  if (!on_memory) return 2;
  return is_bit ? 3 : 4;
}

// The processor takes, and the disassembler lists, the documented cycles of
// every instruction. Conditions are arranged to be taken.
TEST_F(CpuTest, EveryOpcodeTakesItsDocumentedCycles) {
  auto check = [&](std::vector<uint8_t> code, int expected) {
    regs().hl = kData;
    regs().sp = kStackTop;
    regs().bc = 0x0080;
    m->cpu.halted = 0;
    char text[kDisasmTextSize];
    int length = 0;
    int listed = 0;
    load(code);
    disassemble(*m, kCode, text, length, listed);
    EXPECT_EQ(listed, expected) << text;
    const uint8_t opcode = code[0];
    set_f(is_conditional(opcode) ? flags_for((opcode >> 3) & 3, true) : 0);
    EXPECT_EQ(run(code), expected) << text;
  };
  for (int opcode = 0; opcode < 0x100; ++opcode) {
    // STOP is reported rather than run; the missing opcodes hold the processor.
    if (opcode == 0x10 || kDocumentedCycles[opcode] == 0) continue;
    check({static_cast<uint8_t>(opcode), 0x00, 0xC9}, kDocumentedCycles[opcode]);
  }
  for (int code = 0; code < 0x100; ++code) {
    check({0xCB, static_cast<uint8_t>(code)}, documented_cb_cycles(static_cast<uint8_t>(code)));
  }
}

// ---- Interrupts, HALT, EI ------------------------------------------------------

TEST_F(CpuTest, AllPendingInterruptsDispatchInOneStep) {
  put_rom(0x0050, {0x3E, 0x77});  // ld a, $77 at the timer vector
  m->mem.io[kIe] = 0x05;
  m->mem.io[kIf] = 0x05;
  m->cpu.ime = 1;
  regs().pc = 0x1234;
  EXPECT_EQ(cpu_step(*m), 2);  // the dispatch itself adds nothing
  EXPECT_EQ(m->mem.io[kIf], 0x00);
  EXPECT_EQ(m->cpu.ime, 0);
  EXPECT_EQ(stack_word(0), 0x0040);  // the timer handler returns to the V-blank vector
  EXPECT_EQ(stack_word(1), 0x1234);
  EXPECT_EQ(regs().pc, 0x0052);
  EXPECT_EQ(m->cpu.a(), 0x77);
}

TEST_F(CpuTest, InterruptsWaitWhileImeAndHaltedAreClearOrNothingIsEnabled) {
  m->mem.io[kIe] = kIntTimer;
  m->mem.io[kIf] = kIntTimer;
  EXPECT_EQ(run({0x00}), 1);
  EXPECT_EQ(regs().pc, kCode + 1);
  EXPECT_EQ(m->mem.io[kIf], kIntTimer);

  m->cpu.ime = 1;
  m->mem.io[kIe] = kIntVblank;
  run({0x00});
  EXPECT_EQ(regs().pc, kCode + 1);
  EXPECT_EQ(m->mem.io[kIf], kIntTimer);
}

TEST_F(CpuTest, HaltIdlesAndAPendingInterruptWakesItEvenWithImeClear) {
  m->mem.io[kIe] = kIntTimer;
  EXPECT_EQ(run({0x76, 0x00}), 1);
  EXPECT_EQ(m->cpu.halted, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cpu_step(*m), 1);
    EXPECT_EQ(regs().pc, kCode + 1);
  }
  m->mem.io[kIf] = kIntTimer;
  EXPECT_EQ(cpu_step(*m), 1);  // the NOP at the vector
  EXPECT_EQ(m->cpu.halted, 0);
  EXPECT_EQ(regs().pc, 0x0051);
  EXPECT_EQ(stack_word(0), kCode + 1);
}

TEST_F(CpuTest, EiTakesEffectAtTheVeryNextStep) {
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  load({0xFB, 0x00});
  EXPECT_EQ(cpu_step(*m), 1);
  EXPECT_EQ(m->cpu.ime, 1);
  cpu_step(*m);
  EXPECT_EQ(regs().pc, 0x0041);
  EXPECT_EQ(stack_word(0), kCode + 1);

  regs().pc = kCode;
  m->cpu.ime = 1;
  m->mem.io[kIf] = 0;
  run({0xF3});  // di
  EXPECT_EQ(m->cpu.ime, 0);
}

// ---- Opcodes the processor does not implement -----------------------------------

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(CpuTest, StopIsReportedOnceAndExecutionGoesOn) {
  load({0x10, 0x3C});  // stop; inc a
  set_a(0x00);
  EXPECT_EQ(cpu_step(*m), 1);
  EXPECT_EQ(regs().pc, kCode + 1);
  EXPECT_EQ(cpu_step(*m), 1);
  EXPECT_EQ(m->cpu.a(), 0x01);
  EXPECT_EQ(reports, "c000   10      stop            0\nError: unimplemented!\n");
}

TEST_F(CpuTest, UnrecognisedOpcodeHoldsTheProcessorAndIsReportedOncePerStay) {
  load({0xD3});
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cpu_step(*m), 1);
    EXPECT_EQ(regs().pc, kCode);
  }
  EXPECT_EQ(reports, "c000   d3      <unk-inst>\nError: unimplemented!\n");

  // An interrupt handler that returns at once brings the processor back onto
  // the opcode; that is a new stay and is reported again.
  put_rom(0x0040, {0xD9});  // reti
  m->cpu.ime = 1;
  m->mem.io[kIe] = kIntVblank;
  m->mem.io[kIf] = kIntVblank;
  reports.clear();
  EXPECT_EQ(cpu_step(*m), 4);
  EXPECT_EQ(regs().pc, kCode);
  EXPECT_EQ(cpu_step(*m), 1);
  EXPECT_EQ(cpu_step(*m), 1);
  EXPECT_EQ(count(reports, "unimplemented!"), 1);
  EXPECT_EQ(regs().pc, kCode);
}

TEST_F(CpuTest, EachUnrecognisedOpcodeHasItsOwnReport) {
  for (uint8_t opcode : {0xD3, 0xDB, 0xDD, 0xE3, 0xEB, 0xED, 0xFD}) {
    regs().pc = 0xC100 + opcode;
    load({opcode}, regs().pc);
    reports.clear();
    EXPECT_EQ(cpu_step(*m), 1);
    EXPECT_EQ(regs().pc, 0xC100 + opcode);
    EXPECT_EQ(count(reports, "unimplemented!"), 1) << std::hex << int(opcode);
  }
}

}  // namespace
}  // namespace vantor
