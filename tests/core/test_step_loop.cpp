// The step loop hands the LCD and timer counters the clocks of many steps at
// once and looks at interrupts only between such runs. It must leave the
// machine exactly where stepping one instruction at a time would, so each
// program here, built to hit one way the two could part (a timer restarted
// mid-run, IF written by the program, EI, HALT, STOP, a stack on the I/O
// registers, the clock budget), is run both ways and compared to the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/cpu/cpu.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint16_t kEntry = 0x0100;
constexpr uint16_t kTimerVector = 0x0050;
constexpr uint16_t kVblankVector = 0x0040;

// The interrupt handlers every program shares: V-blank counts in D, the
// timer in C; both return with RETI.
const std::vector<uint8_t> kVblankHandler = {0x14, 0xD9};  // INC D; RETI
const std::vector<uint8_t> kTimerHandler = {0x0C, 0xD9};   // INC C; RETI

std::unique_ptr<Machine> machine_running(const std::vector<uint8_t>& program) {
  auto m = test::bare_machine();
  test::put_rom(*m, kEntry, program);
  test::put_rom(*m, kVblankVector, kVblankHandler);
  test::put_rom(*m, kTimerVector, kTimerHandler);
  map_read_pages(*m);
  io_reset(*m);
  m->cpu.cpu_registers.pc = kEntry;
  m->cpu.cpu_registers.sp = 0xDFF0;
  return m;
}

// One instruction at a time, the counters told after every step.
int32_t run_one_step_at_a_time(Machine& m, int32_t clock_budget) {
  int32_t clocks_run = 0;
  while (m.lcd.frame_done == 0 && clocks_run < clock_budget) {
    const int32_t clocks = cpu_step(m) * kClocksPerCycle;
    lcd_step<SpecifiedRules>(m, false, clocks);
    timers_step<SpecifiedRules>(m, clocks);
    clocks_run += clocks;
  }
  return clocks_run;
}

struct LoopCase {
  const char* name;
  std::vector<uint8_t> program;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

const LoopCase kLoopCases[] = {
    // IE = timer, TAC = on at 16 clocks, EI; then HALT; INC B; JR back.
    {"timer_wakes_halt", {0x3E, 0x04, 0xE0, 0xFF, 0x3E, 0x05, 0xE0, 0x07, 0xFB, 0x76, 0x04, 0x18, 0xFC}},
    // IE = V-blank, EI; then HALT in a loop, woken once a frame.
    {"vblank_wakes_halt", {0x3E, 0x01, 0xE0, 0xFF, 0xFB, 0x76, 0x04, 0x18, 0xFC}},
    // HALT with IME off: the pending timer wakes it and is taken regardless.
    {"halt_with_ime_off", {0x3E, 0x04, 0xE0, 0xFF, 0x3E, 0x05, 0xE0, 0x07, 0xF3, 0x76, 0x04, 0x18, 0xFC}},
    // TAC written over and over while the timer runs, DIV reset, TIMA read.
    {"timer_restarted_mid_run", {0x3E, 0x05, 0xE0, 0x07, 0x00, 0x3E, 0x06, 0xE0, 0x07, 0xE0,
                                 0x04, 0xF0, 0x05, 0x47, 0x3E, 0x04, 0xE0, 0x07, 0x18, 0xEE}},
    // The program requests the timer interrupt itself by writing IF.
    {"if_written_by_program", {0x3E, 0x04, 0xE0, 0xFF, 0xFB, 0x3E, 0x04, 0xE0, 0x0F, 0x04, 0x18, 0xF9}},
    // STOP takes no cycles while TIMA runs fast and owes increments.
    {"stop_with_fast_timer", {0x3E, 0x05, 0xE0, 0x07, 0x10, 0x00, 0x04, 0x18, 0xFB}},
    // The LCD switched off and on again: LY restarts at 0.
    {"lcd_switched_off_and_on", {0x3E, 0x11, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40, 0x04, 0x18, 0xF6}},
    // The stack on the I/O registers: each interrupt's push writes IF and IE.
    {"stack_on_io_registers",
     {0x31, 0x10, 0xFF, 0x3E, 0x05, 0xE0, 0x07, 0x3E, 0x05, 0xE0, 0xFF, 0xFB, 0x04, 0x18, 0xFD}},
};

struct Budget {
  const char* name;
  int32_t clocks;
  int frames;
};

const Budget kBudgets[] = {{"short_budgets", 1000, 300}, {"whole_frames", 4 * 70224, 20}};

class StepLoop : public ::testing::TestWithParam<std::tuple<LoopCase, Budget>> {};

void expect_same_machine(const Machine& batched, const Machine& stepped, int frame) {
  const CpuRegisters& a = batched.cpu.cpu_registers;
  const CpuRegisters& b = stepped.cpu.cpu_registers;
  SCOPED_TRACE("after frame " + std::to_string(frame));
  EXPECT_EQ(a.pc, b.pc);
  EXPECT_EQ(a.sp, b.sp);
  EXPECT_EQ(a.af, b.af);
  EXPECT_EQ(a.bc, b.bc);
  EXPECT_EQ(a.de, b.de);
  EXPECT_EQ(a.hl, b.hl);
  EXPECT_EQ(batched.cpu.ime, stepped.cpu.ime);
  EXPECT_EQ(batched.cpu.halted, stepped.cpu.halted);
  EXPECT_EQ(batched.lcd.lcd_counter, stepped.lcd.lcd_counter);
  EXPECT_EQ(batched.lcd.window_line, stepped.lcd.window_line);
  EXPECT_EQ(batched.timer.div_counter, stepped.timer.div_counter);
  EXPECT_EQ(batched.timer.tima_counter, stepped.timer.tima_counter);
  EXPECT_EQ(batched.lcd.frame_done, stepped.lcd.frame_done);
  EXPECT_EQ(batched.mem.io, stepped.mem.io);
  EXPECT_EQ(batched.mem.wram, stepped.mem.wram);
  EXPECT_EQ(batched.mem.vram, stepped.mem.vram);
  EXPECT_EQ(batched.mem.oam, stepped.mem.oam);
  EXPECT_EQ(batched.cart.cart_ram, stepped.cart.cart_ram);
  EXPECT_EQ(batched.cart.rom_bank, stepped.cart.rom_bank);
  EXPECT_EQ(batched.cart.ram_bank, stepped.cart.ram_bank);
  EXPECT_EQ(batched.cart.ram_enabled, stepped.cart.ram_enabled);
  EXPECT_EQ(batched.step.uncounted_clocks, 0);
}

TEST_P(StepLoop, EndsWhereSteppingOneAtATimeDoes) {
  const auto& [program, budget] = GetParam();
  auto batched = machine_running(program.program);
  auto stepped = machine_running(program.program);
  for (int frame = 0; frame < budget.frames && !HasFailure(); ++frame) {
    batched->lcd.frame_done = 0;
    stepped->lcd.frame_done = 0;
    const int32_t batched_clocks = run_steps(*batched, false, budget.clocks);
    EXPECT_EQ(batched_clocks, run_one_step_at_a_time(*stepped, budget.clocks));
    expect_same_machine(*batched, *stepped, frame);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, StepLoop,
                         ::testing::Combine(::testing::ValuesIn(kLoopCases), ::testing::ValuesIn(kBudgets)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// How far a halted processor is run in one go: the steps of 4 clocks up to
// and including the first one that ends an LCD mode (lcd_counter below 0),
// counts DIV or TIMA (their counter at 0 or below), or uses up the clock
// budget. One step too few only costs speed; one too many moves an event,
// which the comparisons above catch only when the shift happens to show, so
// each edge is pinned here.
struct HaltCase {
  const char* name;
  uint8_t if_bits = 0;
  uint8_t ie_bits = 0;
  int32_t lcd_counter = 1000;
  int32_t div_counter = 1000;
  uint8_t tac = 0x00;
  int32_t tima_counter = 1000;
  int32_t clocks_left = 100000;
  int32_t expected;
};

void PrintTo(const HaltCase& c, std::ostream* out) { *out << c.name; }

class HaltedClocks : public ::testing::TestWithParam<HaltCase> {};

TEST_P(HaltedClocks, EndWithTheFirstStepThatChangesAnything) {
  const HaltCase& c = GetParam();
  auto m = std::make_unique<Machine>();
  m->cpu.halted = 1;
  m->mem.io[kIf] = c.if_bits;
  m->mem.io[kIe] = c.ie_bits;
  m->lcd.lcd_counter = c.lcd_counter;
  m->timer.div_counter = c.div_counter;
  m->mem.io[kTac] = c.tac;
  m->timer.tima_counter = c.tima_counter;
  EXPECT_EQ(halted_clocks_until(std::min(clocks_to_next_event(*m), c.clocks_left)), c.expected);
}

const HaltCase kHaltCases[] = {
    // A request that IE does not enable leaves the processor asleep.
    {.name = "disabled_interrupt_requested",
     .if_bits = kIntVblank,
     .ie_bits = kIntTimer,
     .lcd_counter = 100,
     .expected = 104},
    // After 25 steps lcd_counter is 0, which is not yet a mode end; the 26th ends it.
    {.name = "lcd_ends_mode_below_zero", .lcd_counter = 100, .expected = 104},
    {.name = "lcd_counter_between_steps", .lcd_counter = 102, .expected = 104},
    {.name = "lcd_ends_mode_next_step", .lcd_counter = 3, .expected = 4},
    // The 25th step brings div_counter to 0 and counts.
    {.name = "div_counts_at_zero", .div_counter = 100, .expected = 100},
    {.name = "tima_counts_at_zero", .tac = 0x04, .tima_counter = 100, .expected = 100},
    {.name = "tima_stopped", .lcd_counter = 100, .tac = 0x03, .tima_counter = 20, .expected = 104},
    // An owed increment is paid at every step until the deficit is gone.
    {.name = "tima_owes_increments", .tac = 0x05, .tima_counter = -20, .expected = 4},
    // The frame stops once its clocks reach the budget: the 25th step is its last.
    {.name = "budget_ends_frame", .clocks_left = 100, .expected = 100},
};

INSTANTIATE_TEST_SUITE_P(Counters, HaltedClocks, ::testing::ValuesIn(kHaltCases),
                         [](const testing::TestParamInfo<HaltCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
