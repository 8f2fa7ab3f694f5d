#include "video/screenshot.h"

#include <cstdint>
#include <vector>

#include "core/machine.h"
#include "video/png_file.h"

namespace vantor {

namespace {

std::vector<uint8_t> picture_rgb(const Machine& machine) {
  std::vector<uint8_t> rgb;
  rgb.reserve(kScreenWidth * kFrameHeight * kRgbBytesPerPixel);
  for (int y = 0; y < kFrameHeight; ++y) {
    const uint32_t* row = machine.frame_buffer.get() + y * kFrameWidth + kScreenLeft;
    for (int x = 0; x < kScreenWidth; ++x) {
      rgb.push_back(static_cast<uint8_t>(row[x] >> 16));
      rgb.push_back(static_cast<uint8_t>(row[x] >> 8));
      rgb.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  return rgb;
}

}  // namespace

bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error) {
  if (!machine.frame_buffer) {
    error = "no picture to save: nothing has been drawn yet";
    return false;
  }
  return write_rgb_png(picture_rgb(machine).data(), kScreenWidth, kFrameHeight, png_path, error);
}

}  // namespace vantor
