#include "core/timer/timers.h"

#include "core/step_loop.h"

namespace vantor {

void TimerRules<SpecifiedRules>::tac_written(Machine& m, uint8_t value) {
  settle_uncounted_clocks(m);
  m.timer.tima_counter = tac_periods[value & 3];
  m.mem.io[kTac] = value;
}

void TimerRules<HardwareRules>::div_written(Machine& m) {
  if (tima_signal(m.timer.hw.divider, m.mem.io[kTac])) tima_count(m);
  frame_sequencer_divider_reset(m);
  m.timer.hw.divider = 0;
  m.mem.io[kDiv] = 0;
}

void TimerRules<HardwareRules>::tac_written(Machine& m, uint8_t value) {
  if (tima_signal(m.timer.hw.divider, m.mem.io[kTac]) && !tima_signal(m.timer.hw.divider, value)) tima_count(m);
  m.mem.io[kTac] = value;
}

}  // namespace vantor
