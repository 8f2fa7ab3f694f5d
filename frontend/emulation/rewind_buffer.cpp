#include "frontend/emulation/rewind_buffer.h"

#include <algorithm>
#include <span>

#include "system/console.h"

namespace vantor {

void RewindBuffer::Prepare(const Console& console, size_t budget) {
  m_slotSize = console.state_size();
  m_capacity = std::min(budget / m_slotSize, kMaxRewindFrames);
  m_bytes.resize(m_capacity * m_slotSize);
  m_next = 0;
  m_count = 0;
}

void RewindBuffer::FrameDone(const Console& console) {
  if (m_capacity == 0) return;
  console.state_save(std::span<uint8_t>(Slot(m_next), m_slotSize));
  m_next = (m_next + 1) % m_capacity;
  m_count = std::min(m_count + 1, m_capacity);
}

bool RewindBuffer::StepBack(Console& console) {
  if (m_count == 0) return false;
  const size_t newest = (m_next + m_capacity - 1) % m_capacity;
  // The states were taken from this very game, so they always fit it.
  console.state_load(std::span<const uint8_t>(Slot(newest), m_slotSize));
  m_next = newest;
  --m_count;
  return true;
}

}  // namespace vantor
