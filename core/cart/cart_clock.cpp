#include "core/cart/cart_clock.h"

#include "core/timing.h"

namespace vantor {

namespace {

constexpr uint32_t kDaysWrap = 512;
constexpr uint8_t kLastSecond = 59;
constexpr uint8_t kLastMinute = 59;
constexpr uint8_t kLastHour = 23;

uint32_t day_counter(const ClockCounters& c) { return c[kClockDaysLow] | (c[kClockDaysHigh] & kClockDayBit8) << 8; }

void set_day_counter(ClockCounters& c, uint64_t days) {
  if (days >= kDaysWrap) c[kClockDaysHigh] |= kClockDayCarry;
  days %= kDaysWrap;
  c[kClockDaysLow] = static_cast<uint8_t>(days);
  c[kClockDaysHigh] = static_cast<uint8_t>((c[kClockDaysHigh] & ~kClockDayBit8) | (days >> 8));
}

// A counter set past its last value by the game counts on to the top of its
// bits and wraps to 0 there without carrying into the next one, as the
// chip's counters do; only the step from the last value carries.
bool step_counter(uint8_t& counter, uint8_t last, uint8_t bits) {
  if (counter == last) {
    counter = 0;
    return true;
  }
  counter = static_cast<uint8_t>((counter + 1) & bits);
  return false;
}

void tick_second(ClockCounters& c) {
  if (!step_counter(c[kClockSeconds], kLastSecond, kClockRegisterBits[kClockSeconds])) return;
  if (!step_counter(c[kClockMinutes], kLastMinute, kClockRegisterBits[kClockMinutes])) return;
  if (!step_counter(c[kClockHours], kLastHour, kClockRegisterBits[kClockHours])) return;
  set_day_counter(c, day_counter(c) + 1);
}

bool in_range(const ClockCounters& c) {
  return c[kClockSeconds] <= kLastSecond && c[kClockMinutes] <= kLastMinute && c[kClockHours] <= kLastHour;
}

}  // namespace

void clock_add_seconds(CartClock& clock, uint64_t seconds) {
  ClockCounters& c = clock.counters;
  if (c[kClockDaysHigh] & kClockHalt) return;
  // Counters the game set out of range take single steps until they are back
  // in range (a few hours of steps at most); from there on it is arithmetic,
  // so that years off cost nothing.
  for (; seconds > 0 && !in_range(c); --seconds) tick_second(c);
  if (seconds == 0) return;
  uint64_t total = c[kClockSeconds] + 60 * (c[kClockMinutes] + 60 * uint64_t{c[kClockHours]}) + seconds;
  c[kClockSeconds] = static_cast<uint8_t>(total % 60);
  total /= 60;
  c[kClockMinutes] = static_cast<uint8_t>(total % 60);
  total /= 60;
  c[kClockHours] = static_cast<uint8_t>(total % 24);
  set_day_counter(c, day_counter(c) + total / 24);
}

void clock_run(CartClock& clock, int32_t clocks) {
  if (clock.counters[kClockDaysHigh] & kClockHalt) return;
  clock.clocks += clocks;
  if (clock.clocks < kClockRate) return;
  clock_add_seconds(clock, static_cast<uint64_t>(clock.clocks / kClockRate));
  clock.clocks %= kClockRate;
}

uint8_t clock_read(const CartClock& clock) { return clock.latched[clock.selected - kFirstClockRegister]; }

void clock_write(CartClock& clock, uint8_t value) {
  const int index = clock.selected - kFirstClockRegister;
  clock.counters[index] = value & kClockRegisterBits[index];
  // Setting the seconds restarts the second under way.
  if (index == kClockSeconds) clock.clocks = 0;
}

void clock_latch_write(CartClock& clock, uint8_t value) {
  if (clock.latch_armed != 0 && value == 1) clock.latched = clock.counters;
  clock.latch_armed = value == 0 ? 1 : 0;
}

}  // namespace vantor
