#include "frontend/emulation/frame_pacer.h"

#include "platform/clock.h"

namespace vantor {

uint64_t SteadyPacingClock::NowMicros() { return platform::monotonic_now_ns() / 1000u; }

// One absolute sleep on the same clock NowMicros reads: the kernel wakes the
// thread at the deadline itself, so no processor time goes into spinning and
// a late wake-up is not compounded by a second, relative sleep.
void SteadyPacingClock::WaitUntil(uint64_t deadline) { platform::sleep_until_monotonic_ns(deadline * 1000u); }

FramePacer::FramePacer(PacingClock& clock) : m_clock(clock), m_frameStart(clock.NowMicros()) {}

bool FramePacer::FrameDone(int speed) {
  if (speed == kUnlimitedSpeed) {
    m_late = 0;
    return true;
  }
  if (!WaitNextFrame(FRAME_PERIOD_US / static_cast<uint64_t>(speed))) {
    m_late = 0;
    return true;
  }
  if (++m_late <= MAX_SKIPPED_FRAMES) return false;
  m_late = 0;
  m_frameStart = m_clock.NowMicros();
  return true;
}

// The schedule carries on across changes of speed: a frame starts one
// period of the current speed after the previous one was due.
bool FramePacer::WaitNextFrame(uint64_t period) {
  uint64_t now = m_clock.NowMicros();
  while (now - m_frameStart < period) {
    m_clock.WaitUntil(m_frameStart + period);
    now = m_clock.NowMicros();
  }
  m_frameStart += period;
  return now - m_frameStart >= period;
}

}  // namespace vantor
