// Reading a PNG back as 8-bit RGB, for comparing pictures in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vantor::test {

struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // three bytes per pixel, rows top to bottom

  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(y * width + x) * 3]; }
};

// An empty picture (width 0) when the file cannot be read as a PNG.
RgbPicture read_png(const std::filesystem::path& path);

}  // namespace vantor::test
