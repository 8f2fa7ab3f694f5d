#include "frontend/frame_pacer.h"

#include <chrono>
#include <thread>

namespace vantor {
namespace {

// Sleeping may overshoot by the scheduler's wake-up latency (tens of
// microseconds when the host is idle); this much of each wait is spent
// spinning instead, so that frames start on time.
constexpr uint64_t kSpinMarginUs = 200;

}  // namespace

uint64_t SteadyPacingClock::NowMicros() {
  const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

void SteadyPacingClock::WaitUntil(uint64_t deadline) {
  const uint64_t now = NowMicros();
  if (deadline > now + kSpinMarginUs) {
    std::this_thread::sleep_for(std::chrono::microseconds(deadline - now - kSpinMarginUs));
  }
  while (NowMicros() < deadline) std::this_thread::yield();
}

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
