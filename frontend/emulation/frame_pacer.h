// The frame schedule of the emulation thread: one frame every 16667 us on an
// absolute schedule, late frames run without drawing (at most four in a row,
// then the lost time is given up). Fast-forward shortens the period by its
// factor, or drops the waiting altogether.
#pragma once

#include <cstdint>

namespace vantor {

inline constexpr uint64_t FRAME_PERIOD_US = 16667;
inline constexpr int MAX_SKIPPED_FRAMES = 4;

// Frame speeds: 1 is the normal pace, n runs n times as many frames in the
// same time, and unlimited runs them back to back.
inline constexpr int kNormalSpeed = 1;
inline constexpr int kUnlimitedSpeed = 0;

// A monotonic clock in microseconds that can also wait; tests drive a fake.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  // Any thread.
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

  // Called after each frame; waits for the next frame's start at the given
  // speed. Returns whether the next frame is to be drawn.
  bool FrameDone(int speed);

 private:
  // Waits for the end of the current period and moves the schedule on by one
  // period; true when the host is still a whole period or more behind.
  bool WaitNextFrame(uint64_t period);

  PacingClock& m_clock;
  uint64_t m_frameStart;
  int m_late = 0;
};

}  // namespace vantor
