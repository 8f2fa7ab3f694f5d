#include "core/step_loop.h"

#include "core/bus/io.h"
#include "core/cpu/cpu.h"

namespace vantor {

namespace {

// Between runs of steps: takes due interrupts and idles a halted processor
// until it wakes, then sets where the next run must stop. False once the
// frame has ended or the budget is spent.
bool prepare_steps(Machine& m, bool render, int32_t clock_budget) {
  for (;;) {
    const int32_t clocks_left = clock_budget - m.step.counted_clocks;
    if (m.lcd.frame_done != 0 || clocks_left <= 0) return false;
    const int32_t until = std::min(clocks_to_next_event(m), clocks_left);
    // Set first: a dispatch that pushes onto a register asks for a recheck.
    m.step.event_clocks = until;
    service_interrupts(m);
    if (m.cpu.halted == 0) return true;
    m.step.uncounted_clocks = halted_clocks_until(until);
    count_clocks(m, render);
  }
}

// The hardware profile's step, at most clocks_left long but for the one
// instruction it may run. An idle processor changes nothing until the
// machine cycle in which an event fires, so the idle cycles up to and
// including that one are run in one go, leaving the machine exactly where
// idling them one by one would.
int32_t hardware_step(Machine& m, int32_t clocks_left) {
  if (!cpu_idles_hardware(m) || m.step.hw.step_by_step) return cpu_step_hardware(m) * kClocksPerCycle;
  hardware_cycles_settle(m);
  const int32_t clocks = halted_clocks_until(std::min(hardware_quiet_clocks(m) + 1, clocks_left));
  hardware_clocks_step(m, clocks);
  return clocks;
}

}  // namespace

template <>
int32_t run_steps<SpecifiedRules>(Machine& m, bool render, int32_t clock_budget) {
  m.step.uncounted_clocks = 0;
  m.step.counted_clocks = 0;
  while (prepare_steps(m, render, clock_budget)) {
    run_instructions(m);
    count_clocks(m, render);
  }
  return m.step.counted_clocks;
}

// The hardware profile's steps give all their clocks to the LCD and the
// divider as they run (see cpu_step_hardware), so that TIMA counts every
// edge it passes and a program reads DIV and TIMA as they stand at the cycle
// of its access. An idle processor runs to the next event in one go.
// Buttons are looked at once a frame, as often as they
// change: a press raises the joypad interrupt and ends STOP. A stopped
// machine runs no clocks at all, LCD included; the frame ends at once and
// the picture stays as it was.
template <>
int32_t run_steps<HardwareRules>(Machine& m, bool render, int32_t clock_budget) {
  joypad_lines_update(m);
  m.step.hw.render = render;
  int32_t clocks = 0;
  while (m.lcd.frame_done == 0 && clocks < clock_budget && m.cpu.hw.stopped == 0) {
    clocks += hardware_step(m, clock_budget - clocks);
  }
  hardware_cycles_settle(m);
  return clocks;
}

int32_t run_steps(Machine& m, bool render, int32_t clock_budget) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return run_steps<Rules>(m, render, clock_budget); });
}

}  // namespace vantor
