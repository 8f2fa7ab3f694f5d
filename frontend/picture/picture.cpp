#include "frontend/picture/picture.h"

namespace vantor {

bool Picture::Store(const uint32_t* frame_buffer) {
  frame_to_rgb(frame_buffer, m_incoming);
  std::lock_guard lock(m_mutex);
  if (m_incoming == m_rgb) return false;
  m_rgb = m_incoming;
  return true;
}

uint32_t Picture::Pixel(int x, int y) const {
  std::lock_guard lock(m_mutex);
  return OpaqueWord(m_rgb.data() + (y * kScreenWidth + x) * 3);
}

void Picture::CopyRgb(PictureRgb& rgb) const {
  std::lock_guard lock(m_mutex);
  rgb = m_rgb;
}

}  // namespace vantor
