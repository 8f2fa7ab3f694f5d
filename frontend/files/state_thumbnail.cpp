#include "frontend/files/state_thumbnail.h"

#include <array>
#include <cerrno>
#include <memory>

#include "video/png_file.h"

namespace vantor {

std::string ThumbnailPath(const std::string& state_path) { return state_path + ".png"; }

WriteResult SaveThumbnail(const PictureRgb& shown, const std::string& state_path) {
  auto small = std::make_unique<std::array<uint8_t, kThumbnailWidth * kThumbnailHeight * 3>>();
  for (int y = 0; y < kThumbnailHeight; ++y) {
    for (int x = 0; x < kThumbnailWidth; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        const auto at = [&](int dx, int dy) { return shown[((2 * y + dy) * kScreenWidth + 2 * x + dx) * 3 + channel]; };
        (*small)[(y * kThumbnailWidth + x) * 3 + channel] =
            static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
      }
    }
  }
  const std::vector<uint8_t> png = rgb_png_bytes(small->data(), kThumbnailWidth, kThumbnailHeight);
  if (png.empty()) return {ENOMEM};
  return write_file_atomically(ThumbnailPath(state_path), png);
}

}  // namespace vantor
