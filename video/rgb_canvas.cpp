#include "video/rgb_canvas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vantor {

namespace {

// Bit 14 is the top left pixel, rows of three bits from the top.
constexpr std::array<uint16_t, 10> kDigits = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111, 0b101'101'111'001'001,
    0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001, 0b111'101'111'101'111, 0b111'101'111'001'111,
};
// Letters look alike in either case; they are drawn as capitals.
constexpr std::array<uint16_t, 26> kLetters = {
    0b010'101'111'101'101, 0b110'101'110'101'110, 0b011'100'100'100'011, 0b110'101'101'101'110,  // a-d
    0b111'100'110'100'111, 0b111'100'110'100'100, 0b011'100'101'101'011, 0b101'101'111'101'101,  // e-h
    0b111'010'010'010'111, 0b001'001'001'101'010, 0b101'101'110'101'101, 0b100'100'100'100'111,  // i-l
    0b101'111'111'101'101, 0b110'101'101'101'101, 0b010'101'101'101'010, 0b110'101'110'100'100,  // m-p
    0b010'101'101'110'011, 0b110'101'110'101'101, 0b011'100'010'001'110, 0b111'010'010'010'010,  // q-t
    0b101'101'101'101'111, 0b101'101'101'101'010, 0b101'101'111'111'101, 0b101'101'010'101'101,  // u-x
    0b101'101'010'010'010, 0b111'001'010'100'111,                                                // y-z
};
constexpr int kDigitColumns = 3;

// The glyph of a character; marks other than these, and blanks, draw nothing.
uint16_t glyph_of(char character) {
  if (character >= '0' && character <= '9') return kDigits[character - '0'];
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  if (letter >= 'a' && letter <= 'z') return kLetters[letter - 'a'];
  switch (character) {
    case '-': return 0b000'000'111'000'000;
    case ',': return 0b000'000'000'010'100;
    case ':': return 0b000'010'000'010'000;
    case '.': return 0b000'000'000'000'010;
    case '+': return 0b000'010'111'010'000;
    case '(': return 0b001'010'010'010'001;
    case ')': return 0b100'010'010'010'100;
    default: return 0;
  }
}

void draw_glyph(RgbCanvas& canvas, int x, int y, uint16_t glyph, int scale, uint32_t colour) {
  for (int row = 0; row < kDigitRows; ++row) {
    for (int column = 0; column < kDigitColumns; ++column) {
      const int bit = (kDigitRows - row) * kDigitColumns - 1 - column;
      if ((glyph >> bit) & 1) canvas.fill(x + column * scale, y + row * scale, scale, scale, colour);
    }
  }
}

int glyph_advance(int scale) { return (kDigitColumns + 1) * scale; }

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

int text_width(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * glyph_advance(scale) - scale;
}

void draw_text(RgbCanvas& canvas, int x, int y, std::string_view text, int scale, uint32_t colour) {
  for (const char character : text) {
    draw_glyph(canvas, x, y, glyph_of(character), scale, colour);
    x += glyph_advance(scale);
  }
}

int number_width(int number, int scale) { return text_width(std::to_string(number), scale); }

void draw_number(RgbCanvas& canvas, int x, int y, int number, int scale, uint32_t colour) {
  draw_text(canvas, x, y, std::to_string(number), scale, colour);
}

}  // namespace vantor
