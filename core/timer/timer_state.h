// The counters behind DIV and TIMA, in clock cycles left to their next step.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

inline constexpr std::array<int32_t, 4> tac_periods = {1024, 16, 64, 256};
inline constexpr int32_t kDivPeriod = 16384;

struct TimerState {
  int32_t div_counter = 0;
  int32_t tima_counter = 0;
  struct Hardware {
    // A 16-bit divider, counting every clock; DIV is its upper byte and TIMA
    // counts on the falling edges of one of its bits.
    uint16_t divider = 0;
  };
  Hardware hw;
};

}  // namespace vantor
