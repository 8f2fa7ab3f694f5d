// The step loop: runs instructions and gives their clocks to the LCD and the
// timers.
//
// The counters only need a step's clocks when one of them fires (ends an LCD
// mode, counts DIV or TIMA). Until then the loop adds the steps' clocks up in
// uncounted_clocks and hands them over in one go at the step that reaches
// event_clocks, which leaves every counter exactly where stepping one at a
// time would. Nothing the program can see tells the difference: LY, STAT,
// DIV, TIMA and IF only change when a counter fires, and the one register
// write that restarts a counter, TAC, settles the uncounted clocks first.
//
// Interrupts are looked at between such runs of steps only. They can only
// become due when a counter fires, a register is written, or EI, RETI or
// HALT runs, and each of those ends the run after its step.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/timer/timers.h"

namespace vantor {

// The clocks that make one of the counters fire when given in one go.
inline int32_t clocks_to_next_event(const Machine& m) {
  return std::min(lcd_quiet_clocks(m), timers_quiet_clocks(m)) + 1;
}

// A halted processor idles one machine cycle per step. With no enabled
// interrupt pending nothing changes until the step whose clocks make a
// counter fire or use up the frame's clock budget, so the steps up to and
// including that one can be run at once: these are their clocks, given until,
// the smaller of clocks_to_next_event and the clocks left in the budget.
inline int32_t halted_clocks_until(int32_t until) {
  const int32_t steps = std::max(1, (until + kClocksPerCycle - 1) / kClocksPerCycle);
  return steps * kClocksPerCycle;
}

// Gives the counters the uncounted clocks, firing whatever they reach.
inline void count_clocks(Machine& m, bool render) {
  const int32_t clocks = m.step.uncounted_clocks;
  m.step.uncounted_clocks = 0;
  m.step.counted_clocks += clocks;
  lcd_step<SpecifiedRules>(m, render, clocks);
  timers_step<SpecifiedRules>(m, clocks);
}

// Before a register write that restarts a counter. Uncounted clocks are
// always fewer than make a counter fire, so handing them over fires nothing;
// with none uncounted there is nothing to hand over, and a counter already
// due fires at the step's end, as it would have without the write. Like
// every register write, it asks for a recheck after its step, where the
// loop looks again at what fires next.
inline void settle_uncounted_clocks(Machine& m) {
  if (m.step.uncounted_clocks > 0) count_clocks(m, false);
}

// The hardware profile gives clocks to the LCD, OAM DMA and the divider as
// they pass. The LCD looks at the transfer's progress as its modes begin,
// before the transfer runs their first cycle.
inline void hardware_clocks_step(Machine& m, int32_t clocks) {
  lcd_step<HardwareRules>(m, m.step.hw.render, clocks);
  if (oam_dma_busy(m)) [[unlikely]]
    oam_dma_run(m, clocks / kClocksPerCycle);
  timers_step<HardwareRules>(m, clocks);
}

// The hardware profile's bus access: the LCD and the divider run on by the
// access's machine cycle before it is made, so that it sees them as they
// stand at its own cycle of the instruction. The step gives them its other
// cycles at its end.
inline void hardware_bus_cycle(Machine& m) {
  ++m.step.hw.cycles_on_bus;
  hardware_clocks_step(m, kClocksPerCycle);
}

// Runs steps until the LCD ends the frame or clock_budget clocks have run,
// drawing the lines only when render is set. Returns the clocks run. Each
// profile has its own loop; all of the above describes the specified
// profile's.
template <ProfileRules Rules>
int32_t run_steps(Machine& m, bool render, int32_t clock_budget);

// The loop of the machine's profile, chosen once per frame.
int32_t run_steps(Machine& m, bool render, int32_t clock_budget);

}  // namespace vantor
