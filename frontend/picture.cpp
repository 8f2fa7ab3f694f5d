#include "frontend/picture.h"

namespace vantor {

bool Picture::Store(const uint32_t* frame_buffer) {
  frame_to_rgb(frame_buffer, m_incoming);
  std::lock_guard lock(m_mutex);
  if (m_incoming == m_rgb) return false;
  m_rgb = m_incoming;
  return true;
}

uint32_t Picture::Pixel(int x, int y) const {
  constexpr uint32_t kOpaque = 0xFF000000;
  std::lock_guard lock(m_mutex);
  const uint8_t* rgb = m_rgb.data() + (y * kScreenWidth + x) * 3;
  return kOpaque | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

void Picture::CopyRgb(PictureRgb& rgb) const {
  std::lock_guard lock(m_mutex);
  rgb = m_rgb;
}

}  // namespace vantor
