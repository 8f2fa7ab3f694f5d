#include "video/frame_rgb.h"

namespace vantor {

void frame_to_rgb(const uint32_t* frame_buffer, PictureRgb& rgb) {
  uint8_t* out = rgb.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint32_t* row = frame_buffer + y * kFrameWidth + kScreenLeft;
    for (int x = 0; x < kScreenWidth; ++x) {
      *out++ = static_cast<uint8_t>(row[x] >> 16);
      *out++ = static_cast<uint8_t>(row[x] >> 8);
      *out++ = static_cast<uint8_t>(row[x]);
    }
  }
}

}  // namespace vantor
