#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace vantor::platform {

uint64_t monotonic_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void sleep_until_monotonic_ns(uint64_t deadline_ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline_ns / 1000000000u);
  ts.tv_nsec = static_cast<long>(deadline_ns % 1000000000u);
  // An absolute sleep interrupted by a signal is simply restarted with the
  // same deadline; other errors (a deadline the kernel rejects) end the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

int64_t unix_time_now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace vantor::platform
