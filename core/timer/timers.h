// DIV and TIMA, counting clock cycles. The step loop hands them the clocks of
// a whole run of instructions at once, at the step where one of them counts
// (see step_loop.h); each call stands for one step.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/machine.h"
#include "core/timing.h"

namespace vantor {

// A game that keeps running instructions longer than the timer period never
// catches up, and its deficit would grow until it overflowed. Owed increments
// past a second's worth of clocks are dropped; TIMA still counts once per
// step meanwhile.
inline constexpr int32_t kMaxTimerDeficit = kClockRate;

inline constexpr uint8_t kTacTimerOn = 0x04;

inline bool timer_running(const Machine& m) { return (m.mem.io[kTac] & kTacTimerOn) != 0; }

// Each step adds at most one increment to each counter; when a step is longer
// than the period the counter keeps the deficit and catches up step by step.
inline void timers_step(Machine& m, int32_t clocks) {
  m.timer.div_counter -= clocks;
  if (m.timer.div_counter <= 0) {
    ++m.mem.io[kDiv];
    m.timer.div_counter += kDivPeriod;
  }
  if (!timer_running(m)) return;
  m.timer.tima_counter -= clocks;
  if (m.timer.tima_counter > 0) return;
  m.timer.tima_counter = std::max(m.timer.tima_counter, -kMaxTimerDeficit) + tac_periods[m.mem.io[kTac] & 3];
  if (++m.mem.io[kTima] == 0) {
    m.mem.io[kIf] |= kIntTimer;
    m.mem.io[kTima] = m.mem.io[kTma];
  }
}

// The most clocks that one timers_step can be given without DIV or TIMA
// counting (negative when the next step counts whatever its length).
inline int32_t timers_quiet_clocks(const Machine& m) {
  const int32_t div_quiet = m.timer.div_counter - 1;
  if (!timer_running(m)) return div_quiet;
  return std::min(div_quiet, m.timer.tima_counter - 1);
}

}  // namespace vantor
