#include "video/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/machine.h"

namespace vantor {

namespace {

constexpr int kBytesPerPixel = 3;

std::vector<uint8_t> picture_rgb(const Machine& machine) {
  std::vector<uint8_t> rgb;
  rgb.reserve(kScreenWidth * kFrameHeight * kBytesPerPixel);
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

bool encode_png(std::FILE* file, const std::vector<uint8_t>& rgb, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kFrameHeight;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr)) return true;
  reason = image.message;
  return false;
}

}  // namespace

bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error) {
  if (!machine.frame_buffer) {
    error = "no picture to save: nothing has been drawn yet";
    return false;
  }
  std::FILE* file = std::fopen(png_path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + png_path + ": " + std::strerror(errno);
    return false;
  }
  std::string reason;
  bool written = encode_png(file, picture_rgb(machine), reason);
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = std::strerror(errno);
  }
  if (written) return true;
  // A truncated PNG is worse than none; device files such as /dev/full are
  // not ours to remove.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(png_path, ignored)) std::filesystem::remove(png_path, ignored);
  error = "cannot write " + png_path + ": " + reason;
  return false;
}

}  // namespace vantor
