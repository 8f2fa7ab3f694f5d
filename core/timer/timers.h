// DIV and TIMA. The specified profile counts them in clock cycles: the step
// loop hands them the clocks of a whole run of instructions at once, at the
// step where one of them counts (see step_loop.h), and each call stands for
// one step. The hardware profile runs a 16-bit divider on by the clocks of
// every machine cycle; DIV is its upper byte, and TIMA, the sound's frame
// sequencer and the serial transfer count from it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/apu/apu.h"
#include "core/machine.h"
#include "core/serial/serial.h"
#include "core/timing.h"

namespace vantor {

// A game that keeps running instructions longer than the timer period never
// catches up, and its deficit would grow until it overflowed. Owed increments
// past a second's worth of clocks are dropped; TIMA still counts once per
// step meanwhile.
inline constexpr int32_t kMaxTimerDeficit = kClockRate;

inline constexpr uint8_t kTacTimerOn = 0x04;

// The divider bit whose falling edge counts TIMA in the hardware profile, by
// TAC bits 1-0: periods of 1024, 16, 64 and 256 clocks.
inline constexpr std::array<int, 4> kTimaDividerBits = {9, 3, 5, 7};

inline bool timer_running(const Machine& m) { return (m.mem.io[kTac] & kTacTimerOn) != 0; }

// The specified profile's TIMA counts once; past 0xFF it starts again from
// TMA and asks for the timer interrupt at once.
inline void tima_count(Machine& m) {
  if (++m.mem.io[kTima] != 0) return;
  m.mem.io[kIf] |= kIntTimer;
  m.mem.io[kTima] = m.mem.io[kTma];
}

// What TIMA's edge detector sees in the hardware profile: the selected
// divider bit while the timer runs. TIMA counts when this goes from 1 to 0,
// whatever the reason: the divider counting on, a DIV write clearing it, or
// a TAC write.
inline bool tima_signal(uint16_t divider, uint8_t tac) {
  return (tac & kTacTimerOn) != 0 && ((divider >> kTimaDividerBits[tac & 3]) & 1) != 0;
}

template <ProfileRules Rules>
struct TimerRules;

template <>
struct TimerRules<SpecifiedRules> {
  // Each step adds at most one increment to each counter; when a step is
  // longer than the period the counter keeps the deficit and catches up step
  // by step.
  static void step(Machine& m, int32_t clocks) {
    m.timer.div_counter -= clocks;
    if (m.timer.div_counter <= 0) {
      ++m.mem.io[kDiv];
      m.timer.div_counter += kDivPeriod;
    }
    if (!timer_running(m)) return;
    m.timer.tima_counter -= clocks;
    if (m.timer.tima_counter > 0) return;
    m.timer.tima_counter = std::max(m.timer.tima_counter, -kMaxTimerDeficit) + tac_periods[m.mem.io[kTac] & 3];
    tima_count(m);
  }
  // DIV reads 0; its counter goes on as it was.
  static void div_written(Machine& m) { m.mem.io[kDiv] = 0; }
  // The timer period restarts with the new TAC.
  static void tac_written(Machine& m, uint8_t value);
  // TIMA and TMA are plain storage.
  static void tima_written(Machine& m, uint8_t value) { m.mem.io[kTima] = value; }
  static void tma_written(Machine& m, uint8_t value) { m.mem.io[kTma] = value; }
  // After a save state: the counters are not part of it. DIV starts again
  // from 0, and TIMA's period with the restored TAC.
  static void restored(Machine& m) {
    m.mem.io[kDiv] = 0;
    m.timer.tima_counter = tac_periods[m.mem.io[kTac] & 3];
  }
};

// The hardware profile's TIMA counts once; past 0xFF it reads 0 and the
// reload from TMA waits for the next machine cycle. Whether it overflowed.
inline bool tima_count_hardware(Machine& m) {
  if (++m.mem.io[kTima] != 0) return false;
  m.timer.hw.tima_reload = TimaReload::kOverflowed;
  return true;
}

// TIMA overflowed clocks_since clocks before the end of the clocks just run:
// one machine cycle later TMA is loaded and the interrupt requested, and
// for the cycle after that TIMA keeps taking what is written to TMA.
inline void tima_overflow_follow(Machine& m, uint32_t clocks_since) {
  if (clocks_since < kClocksPerCycle) return;
  m.mem.io[kTima] = m.mem.io[kTma];
  m.mem.io[kIf] |= kIntTimer;
  m.timer.hw.tima_reload = clocks_since < 2 * kClocksPerCycle ? TimaReload::kReloading : TimaReload::kNone;
}

// The reload left pending by the last machine cycle, as clocks more run.
inline void tima_reload_follow(Machine& m, uint32_t clocks) {
  if (m.timer.hw.tima_reload == TimaReload::kOverflowed) {
    tima_overflow_follow(m, clocks);
  } else if (clocks >= kClocksPerCycle) {
    m.timer.hw.tima_reload = TimaReload::kNone;
  }
}

// Runs TIMA on by the divider's run from before to after: the reload left
// pending first (rare, so one test keeps it off the path of every cycle),
// then each falling edge of the selected bit, which a run passes once per
// multiple of twice the bit's value.
inline void tima_follow_divider(Machine& m, uint32_t before, uint32_t after) {
  if (m.timer.hw.tima_reload != TimaReload::kNone) [[unlikely]]
    tima_reload_follow(m, after - before);
  if (!timer_running(m)) return;
  const int period_shift = kTimaDividerBits[m.mem.io[kTac] & 3] + 1;
  for (uint32_t edge = (before >> period_shift) + 1; edge <= after >> period_shift; ++edge) {
    if (tima_count_hardware(m)) tima_overflow_follow(m, after - (edge << period_shift));
  }
}

// The most clocks the divider can run from where it stands without TIMA
// counting more than counts times.
inline int32_t tima_quiet_clocks(const Machine& m, int32_t counts) {
  if (!timer_running(m)) return kClockRate;
  const int bit = kTimaDividerBits[m.mem.io[kTac] & 3];
  return divider_clocks_to_falling_edge(m.timer.hw.divider, bit) + counts * (int32_t{2} << bit) - 1;
}

// The most clocks the divider can run without TIMA, the frame sequencer or
// a running serial transfer counting; none while TIMA's reload is pending,
// which the next machine cycle carries on.
inline int32_t divider_quiet_clocks(const Machine& m) {
  if (m.timer.hw.tima_reload != TimaReload::kNone) return 0;
  return std::min({frame_sequencer_quiet_clocks(m), tima_quiet_clocks(m, 0), serial_quiet_clocks(m, 0)});
}

// TIMA, the sound's frame sequencer and the serial transfer follow the
// divider's run from before to after.
inline void timers_follow_divider(Machine& m, uint32_t before, uint32_t after) {
  frame_sequencer_follow_divider(m, before, after);
  tima_follow_divider(m, before, after);
  serial_follow_divider(m, before, after);
}

template <>
struct TimerRules<HardwareRules> {
  // Runs the divider on by clocks. Its edges are only looked for once the
  // clocks worked out ahead have run out: before that none can come.
  static void step(Machine& m, int32_t clocks) {
    const uint32_t before = m.timer.hw.divider;
    const uint32_t after = before + static_cast<uint32_t>(clocks);
    m.timer.hw.divider = static_cast<uint16_t>(after);
    m.mem.io[kDiv] = static_cast<uint8_t>(m.timer.hw.divider >> 8);
    int32_t& quiet = m.step.hw.divider_quiet_clocks;
    if ((quiet -= clocks) < 0) [[unlikely]]
      divider_edges_look(m, before, after);
  }
  // Counts the edges of the divider's run from before to after, and works
  // out how far it can run on before the next; kept out of line so that the
  // step above stays small enough to be inlined at every bus access.
  [[gnu::noinline]] static void divider_edges_look(Machine& m, uint32_t before, uint32_t after);
  // DIV and TAC writes can take the selected divider bit from 1 to 0, which
  // TIMA counts as it counts the divider's own falling edges; so does the
  // sound's frame sequencer for its bit.
  static void div_written(Machine& m);
  static void tac_written(Machine& m, uint8_t value);
  // A TIMA write in the cycle after an overflow cancels the reload; in the
  // cycle of the reload it is lost, and a TMA write goes to TIMA too.
  static void tima_written(Machine& m, uint8_t value);
  static void tma_written(Machine& m, uint8_t value);
  // After a save state, which keeps the divider: DIV is its upper byte, and
  // the next step looks for edges again and gives the units every cycle.
  static void restored(Machine& m) {
    m.mem.io[kDiv] = static_cast<uint8_t>(m.timer.hw.divider >> 8);
    recheck_after_step(m.step);
  }
};

// Gives the timers clocks: in the specified profile those of one step.
template <ProfileRules Rules>
inline void timers_step(Machine& m, int32_t clocks) {
  TimerRules<Rules>::step(m, clocks);
}

// A write to DIV, whatever the value.
template <ProfileRules Rules>
inline void timer_div_written(Machine& m) {
  TimerRules<Rules>::div_written(m);
}

template <ProfileRules Rules>
inline void timer_tac_written(Machine& m, uint8_t value) {
  TimerRules<Rules>::tac_written(m, value);
}

template <ProfileRules Rules>
inline void timer_tima_written(Machine& m, uint8_t value) {
  TimerRules<Rules>::tima_written(m, value);
}

template <ProfileRules Rules>
inline void timer_tma_written(Machine& m, uint8_t value) {
  TimerRules<Rules>::tma_written(m, value);
}

// After a save state has been loaded: what derives from the registers.
template <ProfileRules Rules>
inline void timer_restored(Machine& m) {
  TimerRules<Rules>::restored(m);
}

// The specified profile: the most clocks that one timers_step can be given
// without DIV or TIMA counting (negative when the next step counts whatever
// its length).
inline int32_t timers_quiet_clocks(const Machine& m) {
  const int32_t div_quiet = m.timer.div_counter - 1;
  if (!timer_running(m)) return div_quiet;
  return std::min(div_quiet, m.timer.tima_counter - 1);
}

// The hardware profile: the most clocks that timers_step can be given
// without anything a halted processor could be woken by happening: TIMA
// overflowing (its counts before that only change TIMA), the frame
// sequencer counting, or the serial transfer coming within a machine cycle
// of its end, where the processor already sees its request. DIV follows the
// divider at any length of run; a pending TIMA reload allows none.
inline int32_t timers_quiet_clocks_hardware(const Machine& m) {
  if (m.timer.hw.tima_reload != TimaReload::kNone) return 0;
  const int32_t counts_before_overflow = 0xFF - m.mem.io[kTima];
  const int32_t serial_quiet = std::max(0, serial_last_bit_quiet_clocks(m));
  return std::min({frame_sequencer_quiet_clocks(m), serial_quiet, tima_quiet_clocks(m, counts_before_overflow)});
}

}  // namespace vantor
