// A picture of red, green and blue bytes for the views drawn for script
// authors (the tile sheet, the screen map), with filled rectangles and
// numbers in a tiny built-in font.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "video/png_file.h"

namespace vantor {

struct RgbCanvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // red, green and blue bytes, row by row, as PNG files take them

  RgbCanvas() = default;
  // Filled with one colour, 0xRRGGBB.
  RgbCanvas(int width, int height, uint32_t colour);

  uint32_t at(int x, int y) const {
    const uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * kRgbBytesPerPixel];
    return static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
  }
  // Pixels outside the canvas are left out.
  void fill(int x, int y, int fill_width, int fill_height, uint32_t colour);
};

// Digits and letters are three by five pixels at scale 1, with one pixel
// between them.
inline constexpr int kDigitRows = 5;
int number_width(int number, int scale);
// Draws the decimal number with its top left corner at (x, y).
void draw_number(RgbCanvas& canvas, int x, int y, int number, int scale, uint32_t colour);
// The same for text of digits, letters (drawn as capitals), blanks and the
// marks - , : . + ( ).
int text_width(std::string_view text, int scale);
void draw_text(RgbCanvas& canvas, int x, int y, std::string_view text, int scale, uint32_t colour);

}  // namespace vantor
