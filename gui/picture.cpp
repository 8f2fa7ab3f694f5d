#include "gui/picture.h"

#include "core/machine.h"

namespace vantor {

void Picture::Store(const uint32_t* frame_buffer) {
  constexpr uint32_t kOpaque = 0xFF000000;
  std::lock_guard lock(m_mutex);
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint32_t* row = frame_buffer + y * kFrameWidth + kScreenLeft;
    for (int x = 0; x < kPictureWidth; ++x) m_pixels[y * kPictureWidth + x] = row[x] | kOpaque;
  }
}

uint32_t Picture::Pixel(int x, int y) const {
  std::lock_guard lock(m_mutex);
  return m_pixels[y * kPictureWidth + x];
}

void Picture::CopyRgb(std::array<uint8_t, kPicturePixels * 3>& rgb) const {
  std::lock_guard lock(m_mutex);
  for (int i = 0; i < kPicturePixels; ++i) {
    const uint32_t pixel = m_pixels[i];
    rgb[i * 3] = static_cast<uint8_t>(pixel >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixel);
  }
}

}  // namespace vantor
