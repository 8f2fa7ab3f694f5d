#include "core/timer/timers.h"

#include "core/step_loop.h"

namespace vantor {

void TimerRules<SpecifiedRules>::tac_written(Machine& m, uint8_t value) {
  settle_uncounted_clocks(m);
  m.timer.tima_counter = tac_periods[value & 3];
  m.mem.io[kTac] = value;
}

void TimerRules<HardwareRules>::divider_edges_look(Machine& m, uint32_t before, uint32_t after) {
  timers_follow_divider(m, before, after);
  m.step.hw.divider_quiet_clocks = m.step.hw.step_by_step ? 0 : divider_quiet_clocks(m);
}

void TimerRules<HardwareRules>::div_written(Machine& m) {
  if (tima_signal(m.timer.hw.divider, m.mem.io[kTac])) tima_count_hardware(m);
  frame_sequencer_divider_reset(m);
  serial_divider_reset(m);
  m.timer.hw.divider = 0;
  m.mem.io[kDiv] = 0;
}

void TimerRules<HardwareRules>::tac_written(Machine& m, uint8_t value) {
  if (tima_signal(m.timer.hw.divider, m.mem.io[kTac]) && !tima_signal(m.timer.hw.divider, value)) {
    tima_count_hardware(m);
  }
  m.mem.io[kTac] = value;
}

void TimerRules<HardwareRules>::tima_written(Machine& m, uint8_t value) {
  switch (m.timer.hw.tima_reload) {
    case TimaReload::kOverflowed:
      m.timer.hw.tima_reload = TimaReload::kNone;
      m.mem.io[kTima] = value;
      return;
    case TimaReload::kReloading: return;
    case TimaReload::kNone: m.mem.io[kTima] = value; return;
  }
}

void TimerRules<HardwareRules>::tma_written(Machine& m, uint8_t value) {
  m.mem.io[kTma] = value;
  if (m.timer.hw.tima_reload == TimaReload::kReloading) m.mem.io[kTima] = value;
}

}  // namespace vantor
