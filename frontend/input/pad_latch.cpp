#include "frontend/input/pad_latch.h"

namespace vantor {

void PadLatch::Press(uint8_t buttons) {
  m_held.fetch_or(buttons);
  m_pressedSince.fetch_or(buttons);
}

void PadLatch::Release(uint8_t buttons) { m_held.fetch_and(static_cast<uint8_t>(~buttons)); }

void PadLatch::ReleaseAll() {
  m_held.store(0);
  m_pressedSince.store(0);
}

// A press that lands between the two reads counts for this frame or the
// next one, never for none.
uint8_t PadLatch::TakeForFrame() {
  const uint8_t pressed = m_pressedSince.exchange(0);
  return static_cast<uint8_t>(~(m_held.load() | pressed));
}

}  // namespace vantor
