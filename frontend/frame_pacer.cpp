#include "frontend/frame_pacer.h"

#include "platform/clock.h"

namespace vantor {

uint64_t SteadyPacingClock::NowMicros() { return platform::monotonic_now_ns() / 1000u; }

// One absolute sleep on the same clock NowMicros reads: the kernel wakes the
// thread at the deadline itself, so no processor time goes into spinning and
// a late wake-up is not compounded by a second, relative sleep.
void SteadyPacingClock::WaitUntil(uint64_t deadline) { platform::sleep_until_monotonic_ns(deadline * 1000u); }

FramePacer::FramePacer(PacingClock& clock) : m_clock(clock), m_frameStart(clock.NowMicros()) {}

bool FramePacer::FrameDone(bool turbo) {
  if (turbo) {
    m_late = 0;
    return true;
  }
  if (!WaitNextFrame()) {
    m_late = 0;
    return true;
  }
  if (++m_late <= MAX_SKIPPED_FRAMES) return false;
  m_late = 0;
  m_frameStart = m_clock.NowMicros();
  return true;
}

bool FramePacer::WaitNextFrame() {
  uint64_t now = m_clock.NowMicros();
  while (now - m_frameStart < FRAME_PERIOD_US) {
    m_clock.WaitUntil(m_frameStart + FRAME_PERIOD_US);
    now = m_clock.NowMicros();
  }
  m_frameStart += FRAME_PERIOD_US;
  return now - m_frameStart >= FRAME_PERIOD_US;
}

}  // namespace vantor
