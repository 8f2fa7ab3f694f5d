#include "video/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vantor {

namespace {

bool encode_png(std::FILE* file, const uint8_t* rgb, int width, int height, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr)) return true;
  reason = image.message;
  return false;
}

std::string open_failure(const std::string& png_path) {
  return "cannot write " + png_path + ": " + std::strerror(errno);
}

// Encodes into a file opened already, and closes it; false with the reason
// when anything failed, the partial file removed.
bool finish_png(std::FILE* file, const uint8_t* rgb, int width, int height, const std::string& png_path,
                std::string& error) {
  std::string reason;
  bool written = encode_png(file, rgb, width, height, reason);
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

}  // namespace

std::vector<uint8_t> rgb_png_bytes(const uint8_t* rgb, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rgb, 0, nullptr)) return {};
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb, 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

bool write_rgb_png(const uint8_t* rgb, int width, int height, const std::string& png_path, std::string& error) {
  std::FILE* file = std::fopen(png_path.c_str(), "wb");
  if (!file) {
    error = open_failure(png_path);
    return false;
  }
  return finish_png(file, rgb, width, height, png_path, error);
}

NewPngResult write_new_rgb_png(const uint8_t* rgb, int width, int height, const std::string& png_path,
                               std::string& error) {
  // "x": the open fails rather than replace whatever has the name.
  std::FILE* file = std::fopen(png_path.c_str(), "wbx");
  if (!file && errno == EEXIST) return NewPngResult::Exists;
  if (!file) {
    error = open_failure(png_path);
    return NewPngResult::Failed;
  }
  return finish_png(file, rgb, width, height, png_path, error) ? NewPngResult::Written : NewPngResult::Failed;
}

}  // namespace vantor
