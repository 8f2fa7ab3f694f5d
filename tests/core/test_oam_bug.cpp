// The DMG's OAM corruption in the hardware-exact profile: an access to
// 0xFE00-0xFEFF, or a 16-bit increment or decrement of a register pointing
// there, during the OAM search garbles the row of OAM the PPU reads in that
// machine cycle from the row before it. The expected rows follow the
// corruption patterns the hardware write-ups give, worked out by hand for
// the table of bytes below.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/bus/io.h"
#include "core/bus/oam_bug.h"
#include "core/cpu/cpu.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

using Row = std::array<uint8_t, 8>;

constexpr uint16_t kCode = 0xC000;
constexpr int kRow = 5;  // the row read when the instruction's corrupting cycle comes

// Bytes different enough that every pattern leaves a row of its own.
uint8_t oam_byte(int i) { return static_cast<uint8_t>((i * i) ^ (i * 0x5B) ^ 0xA7 ^ ((i >> 1) * 0x31)); }

int mode(const Machine& m) { return m.mem.io[kStat] & 0x03; }
void cycle(Machine& m) { hardware_clocks_step(m, kClocksPerCycle); }

// A powered-on machine, the LCD on, run to the first cycle of a line's OAM
// search as the LCD reports it.
std::unique_ptr<Machine> at_search_start() {
  auto m = test::machine_with_rom({}, nullptr, EmulationProfile::kHardware);
  while (m->mem.io[kLy] != 2) cycle(*m);
  while (mode(*m) == 2) cycle(*m);
  while (mode(*m) != 2) cycle(*m);
  return m;
}

void fill_oam(Machine& m) {
  for (int i = 0; i < kOamSize; ++i) m.mem.oam[i] = oam_byte(i);
}

Row row_of(const Machine& m, int row) {
  Row bytes;
  std::copy_n(m.mem.oam.begin() + row * 8, 8, bytes.begin());
  return bytes;
}

struct BugCase {
  const char* what;
  std::vector<uint8_t> code;
  uint16_t bc, hl, sp;
  std::map<int, Row> garbled;  // the rows that change, as they end
};

const Row kWritten = {0x0B, 0x69, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28};
const Row kRead = {0xDF, 0x6D, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28};
const Row kReadStepping = {0x03, 0x69, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28};

// The first cycle that corrupts is each instruction's second.
TEST(OamBug, InstructionsGarbleTheRowBeingRead) {
  const BugCase cases[] = {
      {"INC HL in OAM: a write", {0x23}, 0, 0xFE10, 0xDFF0, {{kRow, kWritten}}},
      {"DEC BC at 0xFEFF", {0x0B}, 0xFEFF, 0, 0xDFF0, {{kRow, kWritten}}},
      {"INC SP", {0x33}, 0, 0, 0xFE20, {{kRow, kWritten}}},
      {"LD (HL),A", {0x77}, 0, 0xFE00, 0xDFF0, {{kRow, kWritten}}},
      {"LD A,(HL) of the unused part of the page", {0x7E}, 0, 0xFEA0, 0xDFF0, {{kRow, kRead}}},
      {"LD (HL+),A: the write and the increment as one write", {0x22}, 0, 0xFE00, 0xDFF0, {{kRow, kWritten}}},
      {"LD A,(HL-): a read and a write in one cycle",
       {0x3A},
       0,
       0xFE40,
       0xDFF0,
       {{kRow - 2, kReadStepping}, {kRow - 1, kReadStepping}, {kRow, kReadStepping}}},
      {"PUSH BC: the decrement's write, then the two writes",
       {0xC5},
       0x1234,
       0,
       0xFE30,
       {{kRow, kWritten},
        {kRow + 1, {0x0B, 0x29, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28}},
        {kRow + 2, {0x0B, 0x29, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28}}}},
      {"POP BC: a read with its increment, then a read",
       {0xC1},
       0,
       0,
       0xFE28,
       {{kRow - 2, kReadStepping},
        {kRow - 1, kReadStepping},
        {kRow, kReadStepping},
        {kRow + 1, {0x0B, 0x69, 0x74, 0x5E, 0x09, 0xAB, 0x22, 0x28}}}},
      {"INC HL outside OAM's page", {0x23}, 0, 0xFD10, 0xDFF0, {}},
      {"ADD HL,BC adds without the increment unit", {0x09}, 0x0001, 0xFE10, 0xDFF0, {}},
      {"LD HL,SP+0 adds without it too", {0xF8, 0x00}, 0, 0, 0xFE10, {}},
  };
  for (const BugCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = at_search_start();
    // The search's cycle 0 has run; the instruction's second cycle is kRow.
    for (int i = 0; i < kRow - 2; ++i) cycle(*m);
    fill_oam(*m);
    for (size_t i = 0; i < c.code.size(); ++i) m->mem.wram[i] = c.code[i];
    m->cpu.cpu_registers = {.bc = c.bc, .de = 0, .hl = c.hl, .af = 0x0100, .pc = kCode, .sp = c.sp};
    cpu_step_hardware(*m);
    for (int row = 0; row < kOamSize / 8; ++row) {
      SCOPED_TRACE(testing::Message() << "row " << row);
      Row expected;
      for (int i = 0; i < 8; ++i) expected[i] = oam_byte(row * 8 + i);
      if (c.garbled.contains(row)) expected = c.garbled.at(row);
      EXPECT_EQ(row_of(*m, row), expected);
    }
  }
}

// Row k is read in the k-th machine cycle of mode 2 as the LCD reports it;
// the first row, with no row before it, is never garbled.
TEST(OamBug, TheRowFollowsTheCycleOfTheSearch) {
  for (int cycle_of_search = 0; cycle_of_search < kOamSearchClocks / kClocksPerCycle; ++cycle_of_search) {
    SCOPED_TRACE(cycle_of_search);
    auto m = at_search_start();
    for (int i = 0; i < cycle_of_search; ++i) cycle(*m);
    ASSERT_EQ(mode(*m), 2);
    for (int i = 0; i < kOamSize; ++i) m->mem.oam[i] = static_cast<uint8_t>(i / 8 + 1);
    oam_bug_write(*m);
    for (int row = 0; row < kOamSize / 8; ++row) {
      const bool garbled = row == cycle_of_search && row > 0;
      EXPECT_EQ(m->mem.oam[row * 8], garbled ? row : row + 1) << "row " << row;
    }
  }
}

TEST(OamBug, NothingOutsideTheSearchOrWithTheLcdOff) {
  auto in_transfer = at_search_start();
  while (mode(*in_transfer) != 3) cycle(*in_transfer);
  auto switched_off = at_search_start();
  cycle(*switched_off);
  io_write(*switched_off, kLcdc, 0x11);
  for (Machine* m : {in_transfer.get(), switched_off.get()}) {
    fill_oam(*m);
    m->mem.wram[0] = 0x23;  // INC HL
    m->cpu.cpu_registers = {.bc = 0, .de = 0, .hl = 0xFE10, .af = 0, .pc = kCode, .sp = 0xDFF0};
    cpu_step_hardware(*m);
    for (int i = 0; i < kOamSize; ++i) ASSERT_EQ(m->mem.oam[i], oam_byte(i)) << "byte " << i;
  }
}

}  // namespace
}  // namespace vantor
