#include "frontend/picture/picture.h"

namespace vantor {

bool Picture::Store(const PictureRgb& picture) {
  std::lock_guard lock(m_mutex);
  if (picture == m_rgb) return false;
  m_rgb = picture;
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
