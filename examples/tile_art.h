// Tiles drawn as text: one character per pixel, '.' for colour 0, ':' for 1,
// 'o' for 2 and '#' for 3, turned into the two-bit-plane bytes of video RAM.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vantor::demo {

inline constexpr int kTileSide = 8;
inline constexpr int kTileBytes = 16;

// Art whose width and height are multiples of eight, cut into tiles left to
// right, then top to bottom; 16 bytes per tile. Throws std::invalid_argument
// on a ragged picture or a character that is not a colour.
std::vector<uint8_t> tiles_from_art(std::initializer_list<std::string_view> rows);
std::vector<uint8_t> tiles_from_art(const std::vector<std::string_view>& rows);

// A font glyph: seven rows of five pixels, written as seven groups separated
// by single spaces, drawn in colour 3 one pixel in from the tile's left edge.
std::vector<uint8_t> glyph_tile(std::string_view rows);

}  // namespace vantor::demo
