#include "examples/tile_art.h"

#include <stdexcept>
#include <string>

namespace vantor::demo {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr std::string_view kColourCharacters = ".:o#";

int colour_number(char pixel) {
  const size_t colour = kColourCharacters.find(pixel);
  if (colour == std::string_view::npos) throw std::invalid_argument(std::string("not a colour: ") + pixel);
  return static_cast<int>(colour);
}

// The two plane bytes of eight pixels, leftmost pixel in bit 7.
void append_tile_row(std::string_view pixels, std::vector<uint8_t>& bytes) {
  uint8_t low = 0;
  uint8_t high = 0;
  for (int x = 0; x < kTileSide; ++x) {
    const int colour = colour_number(pixels[x]);
    low = static_cast<uint8_t>(low | (colour & 1) << (7 - x));
    high = static_cast<uint8_t>(high | (colour >> 1) << (7 - x));
  }
  bytes.push_back(low);
  bytes.push_back(high);
}

}  // namespace

std::vector<uint8_t> tiles_from_art(const std::vector<std::string_view>& rows) {
  if (rows.empty() || rows.size() % kTileSide != 0) throw std::invalid_argument("art height is not a multiple of 8");
  const size_t width = rows.front().size();
  if (width == 0 || width % kTileSide != 0) throw std::invalid_argument("art width is not a multiple of 8");
  for (std::string_view row : rows) {
    if (row.size() != width) throw std::invalid_argument("art rows differ in width");
  }
  std::vector<uint8_t> bytes;
  for (size_t top = 0; top < rows.size(); top += kTileSide) {
    for (size_t left = 0; left < width; left += kTileSide) {
      for (int y = 0; y < kTileSide; ++y) append_tile_row(rows[top + y].substr(left, kTileSide), bytes);
    }
  }
  return bytes;
}

std::vector<uint8_t> tiles_from_art(std::initializer_list<std::string_view> rows) {
  return tiles_from_art(std::vector<std::string_view>(rows));
}

std::vector<uint8_t> glyph_tile(std::string_view rows) {
  if (rows.size() != kGlyphHeight * (kGlyphWidth + 1) - 1) {
    throw std::invalid_argument("a glyph is seven rows of five: " + std::string(rows));
  }
  std::vector<std::string> padded;
  for (int y = 0; y < kGlyphHeight; ++y) {
    padded.push_back("." + std::string(rows.substr(y * (kGlyphWidth + 1), kGlyphWidth)) + "..");
  }
  padded.emplace_back(kTileSide, '.');
  return tiles_from_art(std::vector<std::string_view>(padded.begin(), padded.end()));
}

}  // namespace vantor::demo
