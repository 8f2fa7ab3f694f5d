// The step loop's bookkeeping between the processor and the counters of the
// LCD and the timers.
#pragma once

#include <cstdint>

namespace vantor {

struct StepState {
  // Clocks the processor has run that lcd_counter, div_counter and
  // tima_counter have not been given yet. Always 0 outside run_steps.
  int32_t uncounted_clocks = 0;
  // The uncounted clocks at which the steps must stop for the loop to look
  // at the machine: a counter fires, or the frame's clock budget runs out.
  int32_t event_clocks = 0;
  // The clocks run_steps has given the counters so far.
  int32_t counted_clocks = 0;

  // The hardware profile runs the LCD and the timers on at each bus access
  // inside a step.
  struct Hardware {
    // The machine cycles of the current step they have been given that way.
    int32_t cycles_on_bus = 0;
    // Whether this frame's lines are drawn as they go.
    bool render = false;
  };
  Hardware hw;
};

// Makes the step loop look at the machine again right after the current
// step: something may now need an interrupt taken, a halt idled or a counter
// restarted.
inline void recheck_after_step(StepState& steps) { steps.event_clocks = 0; }

}  // namespace vantor
