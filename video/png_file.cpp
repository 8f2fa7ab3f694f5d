#include "video/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vantor {

namespace {

constexpr int kBytesPerPixel = 3;

std::vector<uint8_t> rgb_bytes(const PixelRows& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(picture.width) * picture.height * kBytesPerPixel);
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* row = picture.pixels + static_cast<ptrdiff_t>(y) * picture.stride;
    for (int x = 0; x < picture.width; ++x) {
      rgb.push_back(static_cast<uint8_t>(row[x] >> 16));
      rgb.push_back(static_cast<uint8_t>(row[x] >> 8));
      rgb.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  return rgb;
}

bool encode_png(std::FILE* file, const PixelRows& picture, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&image, file, 0, rgb_bytes(picture).data(), 0, nullptr)) return true;
  reason = image.message;
  return false;
}

}  // namespace

bool write_png(const PixelRows& picture, const std::string& png_path, std::string& error) {
  std::FILE* file = std::fopen(png_path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + png_path + ": " + std::strerror(errno);
    return false;
  }
  std::string reason;
  bool written = encode_png(file, picture, reason);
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
