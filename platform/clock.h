// The monotonic clock: reading it and sleeping until a point on it. Both use
// the same clock so that a deadline computed from a reading means what it says.
// And the wall clock, for times kept in files.
#pragma once

#include <cstdint>

namespace vantor::platform {

// Nanoseconds on the monotonic clock (not affected by changes of wall time).
uint64_t monotonic_now_ns();

// Sleeps until the monotonic clock reaches deadline_ns; returns at once when
// it has already passed. The deadline is absolute, so a wake-up delayed by a
// signal or by the scheduler does not push later deadlines back.
void sleep_until_monotonic_ns(uint64_t deadline_ns);

// Seconds since 1970 on the wall clock, what files that outlive the program
// (a cartridge clock's save time) record.
int64_t unix_time_now();

}  // namespace vantor::platform
