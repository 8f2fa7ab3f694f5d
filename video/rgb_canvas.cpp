#include "video/rgb_canvas.h"

#include <algorithm>
#include <array>
#include <string>

namespace vantor {

namespace {

// Bit 14 is the top left pixel, rows of three bits from the top.
constexpr std::array<uint16_t, 10> kDigits = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111, 0b101'101'111'001'001,
    0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001, 0b111'101'111'101'111, 0b111'101'111'001'111,
};
constexpr int kDigitColumns = 3;

void draw_digit(RgbCanvas& canvas, int x, int y, int digit, int scale, uint32_t colour) {
  for (int row = 0; row < kDigitRows; ++row) {
    for (int column = 0; column < kDigitColumns; ++column) {
      const int bit = (kDigitRows - row) * kDigitColumns - 1 - column;
      if ((kDigits[digit] >> bit) & 1) canvas.fill(x + column * scale, y + row * scale, scale, scale, colour);
    }
  }
}

int digit_advance(int scale) { return (kDigitColumns + 1) * scale; }

}  // namespace

RgbCanvas::RgbCanvas(int canvas_width, int canvas_height, uint32_t colour)
    : width(canvas_width), height(canvas_height) {
  rgb.resize(static_cast<size_t>(width) * height * kRgbBytesPerPixel);
  fill(0, 0, width, height, colour);
}

void RgbCanvas::fill(int x, int y, int fill_width, int fill_height, uint32_t colour) {
  const uint8_t bytes[kRgbBytesPerPixel] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                            static_cast<uint8_t>(colour)};
  const int left = std::max(x, 0);
  const int right = std::min(x + fill_width, width);
  for (int row = std::max(y, 0); row < std::min(y + fill_height, height); ++row) {
    uint8_t* pixel = rgb.data() + (static_cast<size_t>(row) * width + left) * kRgbBytesPerPixel;
    for (int column = left; column < right; ++column, pixel += kRgbBytesPerPixel) {
      std::copy(bytes, bytes + kRgbBytesPerPixel, pixel);
    }
  }
}

int number_width(int number, int scale) {
  return static_cast<int>(std::to_string(number).size()) * digit_advance(scale) - scale;
}

void draw_number(RgbCanvas& canvas, int x, int y, int number, int scale, uint32_t colour) {
  for (char digit : std::to_string(number)) {
    draw_digit(canvas, x, y, digit - '0', scale, colour);
    x += digit_advance(scale);
  }
}

}  // namespace vantor
