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
    // The machine cycles of the current step taken on the bus so far.
    int32_t cycles_on_bus = 0;
    // The LCD, OAM DMA and the timers are only given the cycles taken once
    // something could see the difference: they were last told they could
    // wait cycles_wait_granted cycles, and cycles_before_catch_up counts
    // that down as cycles are taken (below 0 they are given those owed).
    int32_t cycles_wait_granted = 0;
    int32_t cycles_before_catch_up = 0;
    // Whether this frame's lines are drawn as they go.
    bool render = false;
    // The clocks the divider can run on before TIMA or the sound's frame
    // sequencer counts, worked out at the last step that counted; until
    // then a step only runs the divider. 0 makes the next step look.
    int32_t divider_quiet_clocks = 0;
    // Runs the processor as the console does, a machine cycle per step with
    // every counter looked at in each, instead of idling a halted processor
    // to the next event in one go and counting ahead to the next edge: the
    // oracle the tests hold the fast way to.
    bool step_by_step = false;
  };
  Hardware hw;
};

// Makes the step loop look at the machine again right after the current
// step: something may now need an interrupt taken, a halt idled or a counter
// restarted.
inline void recheck_after_step(StepState& steps) {
  steps.event_clocks = 0;
  steps.hw.divider_quiet_clocks = 0;
  steps.hw.cycles_wait_granted -= steps.hw.cycles_before_catch_up;
  steps.hw.cycles_before_catch_up = 0;
}

}  // namespace vantor
