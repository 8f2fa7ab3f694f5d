// The hardware profile's step loop idles a halted processor to the next
// event in one go, gives the units an instruction's cycles only when an
// access could see them, and runs the divider without looking for TIMA's and
// the frame sequencer's edges until the clocks worked out ahead run out. Small
// programs that each lean on one of those shortcuts are run that way and
// step by step and compared; the clocks worked out ahead are pinned case by
// case, since one too many moves an event where a comparison may not look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/dma/oam_dma.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"
#include "support/test_support.h"

namespace vantor {
namespace {

constexpr uint16_t kVblankVector = 0x0040;
constexpr uint16_t kTimerVector = 0x0050;
constexpr uint16_t kSerialVector = 0x0058;

// The handlers count: V-blank in D, the timer and the serial port in C.
const std::vector<uint8_t> kVblankHandler = {0x14, 0xD9};  // INC D; RETI
const std::vector<uint8_t> kCountInC = {0x0C, 0xD9};       // INC C; RETI

std::unique_ptr<Machine> hardware_machine_running(const std::vector<uint8_t>& program, bool step_by_step) {
  test::RomSpec spec;
  spec.code = program;
  std::vector<uint8_t> image = test::make_rom(spec);
  std::copy(kVblankHandler.begin(), kVblankHandler.end(), image.begin() + kVblankVector);
  std::copy(kCountInC.begin(), kCountInC.end(), image.begin() + kTimerVector);
  std::copy(kCountInC.begin(), kCountInC.end(), image.begin() + kSerialVector);
  auto m = test::machine_with_image(image, nullptr, EmulationProfile::kHardware);
  m->step.hw.step_by_step = step_by_step;
  return m;
}

struct ProgramCase {
  const char* name;
  std::vector<uint8_t> program;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase kPrograms[] = {
    // TIMA at 16 clocks; then over and over: DIV written, TIMA read into B,
    // TAC switched to 64 clocks, off and back to 16.
    {"div_and_tac_written_while_counting", {0x3E, 0x05, 0xE0, 0x07, 0xE0, 0x04, 0xF0, 0x05, 0x47, 0x3E, 0x06, 0xE0,
                                            0x07, 0x3E, 0x04, 0xE0, 0x07, 0x3E, 0x05, 0xE0, 0x07, 0x18, 0xED}},
    // IE = timer, TAC = on at 16 clocks, EI; then HALT; INC B; JR back.
    {"fast_timer_wakes_halt", {0x3E, 0x04, 0xE0, 0xFF, 0x3E, 0x05, 0xE0, 0x07, 0xFB, 0x76, 0x04, 0x18, 0xFC}},
    // The same with IME off: the request wakes the processor, untaken.
    {"timer_wakes_halt_with_ime_off",
     {0x3E, 0x04, 0xE0, 0xFF, 0x3E, 0x04, 0xE0, 0x07, 0xF3, 0x76, 0xAF, 0xE0, 0x0F, 0x04, 0x18, 0xF8}},
    // IE = serial, EI; then SC = 0x81 (a byte on the internal clock); HALT; JR back.
    {"serial_end_wakes_halt", {0x3E, 0x08, 0xE0, 0xFF, 0xFB, 0x3E, 0x81, 0xE0, 0x02, 0x76, 0x18, 0xF9}},
    // Sound on, channel 1 with the shortest length; IE = V-blank, EI; then
    // the channel triggered with its length on, HALT, NR52 read into B:
    // the frame sequencer stops the channel while the processor sleeps.
    {"frame_sequencer_counts_while_halted",
     {0x3E, 0x80, 0xE0, 0x26, 0x3E, 0x3F, 0xE0, 0x11, 0x3E, 0xF0, 0xE0, 0x12, 0x3E, 0x01,
      0xE0, 0xFF, 0xFB, 0x3E, 0xC0, 0xE0, 0x14, 0x76, 0xF0, 0x26, 0x47, 0x18, 0xF6}},
    // HL = 0xFE00; then over and over: STAT into B, LY written through
    // (HL+) into OAM, L kept in the table, OAM read into C. Each access sees
    // the LCD as it stands at its own cycle, and the pointer moving in OAM
    // corrupts it during the OAM search.
    {"lcd_polled_and_oam_written",
     {0x21, 0x00, 0xFE, 0xF0, 0x41, 0x47, 0xF0, 0x44, 0x22, 0x7D, 0xE6, 0x9F, 0x6F, 0x7E, 0x4F, 0x18, 0xF2}},
    // STAT = OAM search interrupt, IE = LCD status, EI; then OAM DMA from
    // work RAM and HALT: each OAM search wakes the processor, which sleeps
    // into the pixel transfer, whose start sees how far the DMA has read.
    {"oam_dma_while_halted",
     {0x3E, 0x20, 0xE0, 0x41, 0x3E, 0x02, 0xE0, 0xFF, 0xFB, 0x3E, 0xC0, 0xE0, 0x46, 0x76, 0x18, 0xF9}},
};

struct Budget {
  const char* name;
  int32_t clocks;
  int frames;
};

void PrintTo(const Budget& b, std::ostream* out) { *out << b.name; }

const Budget kBudgets[] = {{"short_budgets", 1000, 300}, {"whole_frames", 4 * kFrameClocks, 20}};

void expect_same_machine(const Machine& fast, const Machine& stepped) {
  const CpuRegisters& a = fast.cpu.cpu_registers;
  const CpuRegisters& b = stepped.cpu.cpu_registers;
  EXPECT_EQ(std::tie(a.pc, a.sp, a.af, a.bc, a.de, a.hl), std::tie(b.pc, b.sp, b.af, b.bc, b.de, b.hl));
  EXPECT_EQ(fast.cpu.ime, stepped.cpu.ime);
  EXPECT_EQ(fast.cpu.halted, stepped.cpu.halted);
  EXPECT_EQ(fast.lcd.lcd_counter, stepped.lcd.lcd_counter);
  EXPECT_EQ(fast.timer.hw.divider, stepped.timer.hw.divider);
  EXPECT_EQ(fast.serial.hw.bits_left, stepped.serial.hw.bits_left);
  EXPECT_EQ(fast.mem.io, stepped.mem.io);
  EXPECT_EQ(fast.mem.wram, stepped.mem.wram);
  EXPECT_EQ(fast.mem.oam, stepped.mem.oam);
  EXPECT_EQ(fast.dma.hw.cycles_run, stepped.dma.hw.cycles_run);
  EXPECT_EQ(fast.lcd.hw.search_hidden.below, stepped.lcd.hw.search_hidden.below);
  EXPECT_EQ(fast.lcd.hw.search_hidden.from, stepped.lcd.hw.search_hidden.from);
}

class HardwareStepLoop : public ::testing::TestWithParam<std::tuple<ProgramCase, Budget>> {};

TEST_P(HardwareStepLoop, EndsWhereSteppingCycleByCycleDoes) {
  const auto& [program, budget] = GetParam();
  auto fast = hardware_machine_running(program.program, false);
  auto stepped = hardware_machine_running(program.program, true);
  for (int frame = 0; frame < budget.frames && !HasFailure(); ++frame) {
    SCOPED_TRACE("after frame " + std::to_string(frame));
    fast->lcd.frame_done = 0;
    stepped->lcd.frame_done = 0;
    EXPECT_EQ(run_steps(*fast, false, budget.clocks), run_steps(*stepped, false, budget.clocks));
    expect_same_machine(*fast, *stepped);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HardwareStepLoop,
                         ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::ValuesIn(kBudgets)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The clocks the divider can run with nothing counting, and those a halted
// processor can idle with nothing that could wake it happening.
struct QuietCase {
  const char* name;
  uint16_t divider = 0;
  uint8_t tac = 0x00;
  uint8_t tima = 0x00;
  TimaReload tima_reload = TimaReload::kNone;
  uint8_t serial_bits = 0;
  int32_t lcd_counter = 100000;
  int32_t divider_quiet;
  int32_t halted_quiet;
};

void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.name; }

class HardwareQuietClocks : public ::testing::TestWithParam<QuietCase> {};

TEST_P(HardwareQuietClocks, EndJustBeforeTheFirstClockThatCounts) {
  const QuietCase& c = GetParam();
  auto m = test::bare_machine();
  m->profile = EmulationProfile::kHardware;
  m->timer.hw.divider = c.divider;
  m->mem.io[kTac] = c.tac;
  m->mem.io[kTima] = c.tima;
  m->timer.hw.tima_reload = c.tima_reload;
  m->serial.hw.bits_left = c.serial_bits;
  m->lcd.lcd_counter = c.lcd_counter;
  EXPECT_EQ(divider_quiet_clocks(*m), c.divider_quiet);
  EXPECT_EQ(hardware_quiet_clocks(*m), c.halted_quiet);
}

const QuietCase kQuietCases[] = {
    // The frame sequencer counts as divider bit 12 falls, at 0x2000.
    {.name = "frame_sequencer_edge", .divider = 0x1FFC, .divider_quiet = 3, .halted_quiet = 3},
    {.name = "frame_sequencer_a_period_away", .divider = 0x2000, .divider_quiet = 8191, .halted_quiet = 8191},
    // A pending reload of TIMA goes on in the next machine cycle.
    {.name = "tima_reload_pending",
     .divider = 0x0005,
     .tac = 0x05,
     .tima_reload = TimaReload::kOverflowed,
     .divider_quiet = 0,
     .halted_quiet = 0},
    // TIMA at 16 clocks counts at 0x0010; a halted processor only cares
    // for the count that overflows, one period later from 0xFE.
    {.name = "tima_counts", .divider = 0x0005, .tac = 0x05, .tima = 0xFE, .divider_quiet = 10, .halted_quiet = 26},
    {.name = "tima_overflows_at_next_count",
     .divider = 0x0005,
     .tac = 0x05,
     .tima = 0xFF,
     .divider_quiet = 10,
     .halted_quiet = 10},
    // At 1024 clocks TIMA counts as bit 9 falls, at 0x0400.
    {.name = "tima_slowest", .divider = 0x0201, .tac = 0x04, .tima = 0xFF, .divider_quiet = 510, .halted_quiet = 510},
    {.name = "tima_stopped", .divider = 0x0005, .tac = 0x01, .tima = 0xFF, .divider_quiet = 8186, .halted_quiet = 8186},
    // A transfer's bits go out as divider bit 8 falls, at 0x0200: the
    // divider looks at each, a halted processor wakes a machine cycle
    // before the last, as it sees the request then.
    {.name = "serial_last_bit", .divider = 0x0100, .serial_bits = 1, .divider_quiet = 255, .halted_quiet = 251},
    {.name = "serial_two_bits", .divider = 0x0100, .serial_bits = 2, .divider_quiet = 255, .halted_quiet = 763},
    // An LCD mode ends once lcd_counter goes below 0.
    {.name = "lcd_mode_end", .lcd_counter = 40, .divider_quiet = 8191, .halted_quiet = 40},
};

INSTANTIATE_TEST_SUITE_P(Counters, HardwareQuietClocks, ::testing::ValuesIn(kQuietCases),
                         [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
