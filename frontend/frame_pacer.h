// The frame schedule of the emulation thread: one frame every 16667 us on an
// absolute schedule, late frames run without drawing (at most four in a row,
// then the lost time is given up), no waiting at all while turbo is held.
#pragma once

#include <cstdint>

namespace vantor {

inline constexpr uint64_t FRAME_PERIOD_US = 16667;
inline constexpr int MAX_SKIPPED_FRAMES = 4;

// A monotonic clock in microseconds that can also wait; tests drive a fake.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual uint64_t NowMicros() = 0;
  // Returns once NowMicros() has reached deadline.
  virtual void WaitUntil(uint64_t deadline) = 0;
};

// The monotonic clock. Waits with one absolute-deadline sleep, so the thread
// uses no processor time while it waits.
class SteadyPacingClock final : public PacingClock {
 public:
  uint64_t NowMicros() override;
  void WaitUntil(uint64_t deadline) override;
};

class FramePacer {
 public:
  explicit FramePacer(PacingClock& clock);

  // Called after each frame; waits for the next frame's start unless turbo
  // is held. Returns whether the next frame is to be drawn.
  bool FrameDone(bool turbo);

 private:
  // Waits for the end of the current period and moves the schedule on by one
  // period; true when the host is still a whole period or more behind.
  bool WaitNextFrame();

  PacingClock& m_clock;
  uint64_t m_frameStart;
  int m_late = 0;
};

}  // namespace vantor
