// DIV and TIMA, advanced after every instruction by its clock cycles.
#pragma once

#include <cstdint>

#include "core/frame.h"
#include "core/machine.h"

namespace vantor {

// Each step adds at most one increment to each counter; when a step is longer
// than the period the counter keeps the deficit and catches up step by step.
inline void timers_step(Machine& m, int32_t clocks) {
  m.div_counter -= clocks;
  if (m.div_counter <= 0) {
    ++m.io[kDiv];
    m.div_counter += kDivPeriod;
  }
  const uint8_t tac = m.io[kTac];
  if ((tac & 0x04) == 0) return;
  m.tima_counter -= clocks;
  if (m.tima_counter > 0) return;
  m.tima_counter += tac_periods[tac & 3];
  if (++m.io[kTima] == 0) {
    m.io[kIf] |= kIntTimer;
    m.io[kTima] = m.io[kTma];
  }
}

}  // namespace vantor
