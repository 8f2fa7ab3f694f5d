// Fast-forward over a halted processor: most of a waiting game's frame is
// spent in steps that only count the LCD and timer clocks down.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/cpu.h"
#include "core/machine.h"
#include "core/timers.h"
#include "core/lcd.h"

namespace vantor {

// A halted step idles one machine cycle.
inline constexpr int32_t kHaltedStepClocks = 4;

// The clocks of the halted steps ahead in which nothing happens but the
// counting down of lcd_counter, div_counter and tima_counter: no enabled
// interrupt is pending, so the processor stays put, and none of those
// counters fires. The step after them is the first that can change anything
// (or the last that clock_budget allows), and nothing else is read or written
// before it, so the caller may hand these clocks to lcd_step and timers_step
// together with that step's own and get exactly what stepping one at a time
// would give. 0 when the processor is running or an interrupt is about to be
// taken.
inline int32_t halt_skip_clocks(const Machine& m, int32_t clock_budget) {
  if (m.halted == 0) [[likely]] return 0;
  if (enabled_interrupt_pending(m)) return 0;
  const int32_t quiet = std::min({lcd_quiet_clocks(m), timers_quiet_clocks(m), clock_budget - 1});
  return quiet > 0 ? quiet / kHaltedStepClocks * kHaltedStepClocks : 0;
}

}  // namespace vantor
