// Writing pictures of 0xRRGGBB pixels as 8-bit RGB PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// A picture of width x height pixels, row y starting at pixels + y * stride.
// Bits 24-31 of a pixel are ignored.
struct PixelRows {
  const uint32_t* pixels;
  int width;
  int height;
  int stride;
};

// On failure returns false with a readable reason in `error` ("cannot write
// PATH: reason"), and leaves no partial file behind.
bool write_png(const PixelRows& picture, const std::string& png_path, std::string& error);

}  // namespace vantor
