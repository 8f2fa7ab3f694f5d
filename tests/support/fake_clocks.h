// Pacing clocks the frontend's tests drive: time that passes only when the
// test, or the frames waiting for it, move it on.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "frontend/emulation/frame_pacer.h"

namespace vantor::test {

// A clock that moves only when the test says so.
class ManualClock final : public PacingClock {
 public:
  uint64_t NowMicros() override { return now; }
  void WaitUntil(uint64_t deadline) override { now = std::max(now, deadline); }
  uint64_t now = 0;
};

// Time passes only as frames wait for it, so that seconds of it go by in
// moments while the frames run back to back.
class FastClock final : public PacingClock {
 public:
  uint64_t NowMicros() override { return m_now.load(); }
  void WaitUntil(uint64_t deadline) override {
    uint64_t now = m_now.load();
    while (now < deadline && !m_now.compare_exchange_weak(now, deadline)) {
    }
  }

 private:
  std::atomic<uint64_t> m_now{1'000'000};
};

}  // namespace vantor::test
