// How far a halted processor may be fast-forwarded: exactly the steps of 4
// clocks before the first one that ends an LCD mode (lcd_counter below 0),
// counts DIV or TIMA (their counter at 0 or below), takes an interrupt, or
// uses up the frame's clock budget. One step too few only costs speed; one
// too many moves an event, which the machine digests catch only when the
// shift happens to show, so each edge is pinned here.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "core/halt_skip.h"
#include "core/machine.h"

namespace vantor {
namespace {

struct SkipCase {
  const char* name;
  uint8_t halted = 1;
  uint8_t if_bits = 0;
  uint8_t ie_bits = 0;
  int32_t lcd_counter = 1000;
  int32_t div_counter = 1000;
  uint8_t tac = 0x00;
  int32_t tima_counter = 1000;
  int32_t budget = 100000;
  int32_t expected;
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << c.name; }

class HaltSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(HaltSkip, StopsBeforeTheFirstStepThatChangesAnything) {
  const SkipCase& c = GetParam();
  auto m = std::make_unique<Machine>();
  m->halted = c.halted;
  m->io[kIf] = c.if_bits;
  m->io[kIe] = c.ie_bits;
  m->lcd_counter = c.lcd_counter;
  m->div_counter = c.div_counter;
  m->io[kTac] = c.tac;
  m->tima_counter = c.tima_counter;
  EXPECT_EQ(halt_skip_clocks(*m, c.budget), c.expected);
}

const SkipCase kCases[] = {
    {.name = "running", .halted = 0, .expected = 0},
    {.name = "enabled_interrupt_pending", .if_bits = kIntTimer, .ie_bits = kIntTimer, .expected = 0},
    // A request that IE does not enable leaves the processor asleep.
    {.name = "disabled_interrupt_requested", .if_bits = kIntVblank, .ie_bits = kIntTimer, .lcd_counter = 100,
     .expected = 100},
    // After 25 steps lcd_counter is 0, which is not yet a mode end.
    {.name = "lcd_ends_mode_below_zero", .lcd_counter = 100, .expected = 100},
    {.name = "lcd_counter_between_steps", .lcd_counter = 102, .expected = 100},
    {.name = "lcd_ends_mode_next_step", .lcd_counter = 3, .expected = 0},
    // After 24 steps div_counter is 4; the 25th brings it to 0 and counts.
    {.name = "div_counts_at_zero", .div_counter = 100, .expected = 96},
    {.name = "tima_counts_at_zero", .tac = 0x04, .tima_counter = 100, .expected = 96},
    {.name = "tima_stopped", .lcd_counter = 100, .tac = 0x03, .tima_counter = 20, .expected = 100},
    // An owed increment is paid at every step until the deficit is gone.
    {.name = "tima_owes_increments", .tac = 0x05, .tima_counter = -20, .expected = 0},
    // run_frame stops once its clocks reach the budget: the 25th step is its last.
    {.name = "budget_ends_frame", .budget = 100, .expected = 96},
};

INSTANTIATE_TEST_SUITE_P(Counters, HaltSkip, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
