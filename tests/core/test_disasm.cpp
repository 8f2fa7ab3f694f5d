// The disassembler's text, lengths and cycles, and the exact trace lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/bus.h"
#include "core/cpu/disasm.h"
#include "core/machine.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

class DisasmTest : public ::testing::Test {
 protected:
  DisasmTest() { test::write_reports_into(m->host, reports); }

  // Places bytes through the bus, or straight into the ROM image below 0x8000.
  void place(uint16_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint16_t at = static_cast<uint16_t>(address + i);
      if (at < test::kBareRomSize) {
        m->cart.rom_image[at] = bytes[i];
      } else {
        mem_write(*m, at, bytes[i]);
      }
    }
  }

  std::string trace(uint16_t address, const std::vector<uint8_t>& bytes) {
    place(address, bytes);
    reports.clear();
    trace_instruction(*m, address);
    return reports;
  }

  std::unique_ptr<Machine> m = test::bare_machine();
  std::string reports;
};

struct DisasmCase {
  uint16_t address;
  std::vector<uint8_t> bytes;
  const char* text;
  int length;
  int cycles;
};

TEST_F(DisasmTest, TextLengthAndCycles) {
  const DisasmCase cases[] = {
      // Relative jumps: target after the operand, wrapping at 16 bits.
      {0x0100, {0x18, 0xFE}, "jr $0100", 2, 3},
      {0x0200, {0x20, 0x05}, "jr nz, $0207", 2, 3},
      {0xFFF0, {0x18, 0x7F}, "jr $0071", 2, 3},
      {0xC000, {0x38, 0x80}, "jr c, $bf82", 2, 3},
      // Signed offsets in decimal.
      {0xC000, {0xE8, 0xFE}, "add sp, -2", 2, 4},
      {0xC000, {0xF8, 0x08}, "ld hl, sp + 8", 2, 3},
      {0xC000, {0xF8, 0x80}, "ld hl, sp + -128", 2, 3},
      // Immediates and (hl).
      {0xC000, {0x3E, 0x0A}, "ld a, $0a", 2, 2},
      {0xC000, {0x36, 0x10}, "ld (hl), $10", 2, 3},
      {0xC000, {0x46}, "ld b, (hl)", 1, 2},
      {0xC000, {0x70}, "ld (hl), b", 1, 2},
      {0xC000, {0x41}, "ld b, c", 1, 1},
      {0xC000, {0x21, 0x34, 0x12}, "ld hl, $1234", 3, 3},
      {0xC000, {0x31, 0xFE, 0xFF}, "ld sp, $fffe", 3, 3},
      {0xC000, {0x39}, "add hl, sp", 1, 2},
      // ALU names: the first four carry "a,", the others nothing.
      {0xC000, {0x86}, "add a, (hl)", 1, 2},
      {0xC000, {0x98}, "sbc a, b", 1, 1},
      {0xC000, {0xA0}, "and b", 1, 1},
      {0xC000, {0xBE}, "cp (hl)", 1, 2},
      {0xC000, {0xC6, 0x01}, "add a, $01", 2, 2},
      {0xC000, {0xFE, 0x90}, "cp $90", 2, 2},
      {0xC000, {0x34}, "inc (hl)", 1, 3},
      {0xC000, {0x3D}, "dec a", 1, 1},
      {0xC000, {0x03}, "inc bc", 1, 2},
      {0xC000, {0x3B}, "dec sp", 1, 2},
      // Stack pairs use af; conditions and rst.
      {0xC000, {0xF5}, "push af", 1, 4},
      {0xC000, {0xC1}, "pop bc", 1, 3},
      {0xC000, {0xFF}, "rst $38", 1, 4},
      {0xC000, {0xC7}, "rst $00", 1, 4},
      {0xC000, {0xD8}, "ret c", 1, 5},
      {0xC000, {0xCA, 0x00, 0x40}, "jp z, $4000", 3, 4},
      {0xC000, {0xD4, 0xCD, 0xAB}, "call nc, $abcd", 3, 6},
      {0xC000, {0xE4, 0x34, 0x12}, "call nz, $1234", 3, 6},
      {0xC000, {0xFC, 0x34, 0x12}, "call c, $1234", 3, 6},
      // Fixed rows with operands, and the longest text.
      {0xC000, {0x08, 0x00, 0xC1}, "ld ($c100), sp", 3, 5},
      {0xC000, {0xE0, 0x44}, "ld ($ff44), a", 2, 3},
      {0xC000, {0xF0, 0x0F}, "ld a, ($ff0f)", 2, 3},
      {0xC000, {0xEA, 0x00, 0xC0}, "ld ($c000), a", 3, 4},
      {0xC000, {0xFA, 0x00, 0xC0}, "ld a, ($c000)", 3, 4},
      {0xC000, {0xF2}, "ld a, ($ff00 + c)", 1, 2},
      {0xC000, {0xE2}, "ld ($ff00 + c), a", 1, 2},
      {0xC000, {0x3A}, "ld a, (hl-)", 1, 2},
      {0xC000, {0x76}, "halt", 1, 1},
      {0xC000, {0xD9}, "reti", 1, 4},
      // STOP is one byte and no cycles.
      {0xC000, {0x10, 0x00}, "stop", 1, 0},
      // CB instructions.
      {0xC000, {0xCB, 0x37}, "swap a", 2, 2},
      {0xC000, {0xCB, 0x06}, "rlc (hl)", 2, 4},
      {0xC000, {0xCB, 0x46}, "bit 0, (hl)", 2, 3},
      {0xC000, {0xCB, 0x7C}, "bit 7, h", 2, 2},
      {0xC000, {0xCB, 0x9E}, "res 3, (hl)", 2, 4},
      {0xC000, {0xCB, 0xFE}, "set 7, (hl)", 2, 4},
  };
  for (const DisasmCase& c : cases) {
    place(c.address, c.bytes);
    char text[kDisasmTextSize];
    int length = -1;
    int cycles = -1;
    disassemble(*m, c.address, text, length, cycles);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(length, c.length) << c.text;
    EXPECT_EQ(cycles, c.cycles) << c.text;
  }
}

TEST_F(DisasmTest, UnrecognisedOpcodesKeepUnknownTextAndZeroLength) {
  for (uint8_t opcode : {0xD3, 0xDB, 0xDD, 0xE3, 0xEB, 0xED, 0xFD}) {
    place(0xC000, {opcode});
    char text[kDisasmTextSize];
    int length = -1;
    int cycles = -1;
    disassemble(*m, 0xC000, text, length, cycles);
    EXPECT_STREQ(text, "<unk-inst>") << std::hex << int(opcode);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(cycles, 0);
  }
}

// Every opcode yields some text that fits the buffer, and only the seven
// unrecognised ones have length 0.
TEST_F(DisasmTest, EveryOpcodeFitsTheBuffer) {
  int unrecognised = 0;
  for (int opcode = 0; opcode < 0x100; ++opcode) {
    place(0xC000, {static_cast<uint8_t>(opcode), 0xF8, 0xFF});
    char text[kDisasmTextSize];
    std::memset(text, 'x', sizeof text);
    int length = -1;
    int cycles = -1;
    disassemble(*m, 0xC000, text, length, cycles);
    EXPECT_NE(std::memchr(text, '\0', sizeof text), nullptr) << std::hex << opcode;
    EXPECT_GE(length, 0);
    EXPECT_LE(length, 3);
    if (length == 0) ++unrecognised;
  }
  EXPECT_EQ(unrecognised, 7);
}

TEST_F(DisasmTest, TraceLines) {
  struct TraceCase {
    uint16_t address;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  const TraceCase cases[] = {
      {0x0100, {0xC3, 0x50, 0x01}, "0100   c35001  jp $0150        16\n"},
      {0x0150, {0x10, 0x00}, "0150   10      stop            0\n"},
      {0xC000, {0xCB, 0x46}, "c000   cb46    bit 0, (hl)     12\n"},
      {0xC000,
       {0xF8, 0x80},
       "c000   f880    ld hl, sp + -128"
       "12\n"},                                                 // exactly 16 wide
      {0xC000, {0xF2}, "c000   f2      ld a, ($ff00 + c)8\n"},  // longer than 16
      // No colour codes: standard output is not a terminal under the tests.
      {0x4000, {0xD3}, "4000   d3      <unk-inst>\n"},
  };
  for (const TraceCase& c : cases) EXPECT_EQ(trace(c.address, c.bytes), c.line);
}

}  // namespace
}  // namespace vantor
