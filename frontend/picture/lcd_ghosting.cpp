#include "frontend/picture/lcd_ghosting.h"

#include <cstddef>

namespace vantor {

void LcdGhosting::Blend(const PictureRgb& frame, PictureRgb& shown) {
  for (size_t i = 0; i < frame.size(); ++i) {
    const uint8_t now = frame[i];
    shown[i] = m_hasPrevious ? static_cast<uint8_t>((now + m_previous[i] + 1) / 2) : now;
    m_previous[i] = now;
  }
  m_hasPrevious = true;
}

}  // namespace vantor
