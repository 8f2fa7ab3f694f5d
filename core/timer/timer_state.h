// The counters behind DIV and TIMA, in clock cycles left to their next step.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

inline constexpr std::array<int32_t, 4> tac_periods = {1024, 16, 64, 256};
inline constexpr int32_t kDivPeriod = 16384;

// The clocks a divider standing at divider runs before its bit falls: the
// edges come once per multiple of twice the bit's value.
inline int32_t divider_clocks_to_falling_edge(uint16_t divider, int bit) {
  const int32_t period = int32_t{2} << bit;
  return period - (divider & (period - 1));
}

// Where the console's TIMA stands after it has counted past 0xFF: it reads 0
// for one machine cycle, and only in the next is TMA loaded into it and the
// timer interrupt requested.
enum class TimaReload : uint8_t {
  kNone,
  // TIMA overflowed in the machine cycle just run: a TIMA write now cancels
  // the reload and the interrupt.
  kOverflowed,
  // TMA was loaded in the machine cycle just run: a TIMA write now is lost,
  // and a TMA write reaches TIMA as well.
  kReloading,
};

struct TimerState {
  int32_t div_counter = 0;
  int32_t tima_counter = 0;
  struct Hardware {
    // A 16-bit divider, counting every clock; DIV is its upper byte and TIMA
    // counts on the falling edges of one of its bits.
    uint16_t divider = 0;
    TimaReload tima_reload = TimaReload::kNone;
  };
  Hardware hw;
};

}  // namespace vantor
