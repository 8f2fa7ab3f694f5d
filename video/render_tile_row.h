// The renderer's eight-pixel primitive: one row of a tile, found through the
// colorization tables, drawn into a frame-buffer row through a tile's palette.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "core/lcd/lcd_state.h"
#include "video/color_tables.h"

namespace vantor::render {

// Bits 24-31 of a pixel: set where a tile or sprite drew a non-zero colour
// number on this line, so that background colour 0 leaves such pixels alone.
inline constexpr uint32_t kOpaqueMark = 0xFF000000;
inline constexpr uint32_t kColourBits = 0x00FFFFFF;
inline constexpr int kTilePixels = 8;
// Whole tile rows are drawn into frame_buffer rows whose margins take what
// falls off either edge of the screen.
static_assert(kScreenLeft >= kTilePixels - 1, "a tile row starting 7 pixels left of the screen leaves its row");
static_assert(kScreenLeft + kScreenWidth + kTilePixels <= kFrameWidth,
              "a tile row starting at the last visible column leaves its row");

using Shades = std::array<uint8_t, 4>;  // shade of each colour number

// The shade of each colour number for every value of a palette register,
// looked up three times per line.
inline constexpr std::array<Shades, 256> kDecodedShades = [] {
  std::array<Shades, 256> table{};
  for (int value = 0; value < 256; ++value) {
    for (int number = 0; number < 4; ++number) table[value][number] = static_cast<uint8_t>((value >> (2 * number)) & 3);
  }
  return table;
}();

// What BGP, OBP0 or OBP1 makes of the colour numbers 0-3.
inline const Shades& decode_shades(uint8_t palette_register) { return kDecodedShades[palette_register]; }

// The two bit planes of one row of eight pixels, leftmost pixel in bit 7.
struct TileRow {
  uint8_t low;
  uint8_t high;
};

// Row `row` (0-7) of tile index `tile`, taken from the tile's custom
// replacement when the script assigned one. Any entry that is not a valid
// custom tile number counts as none, so a bad table can never make us read
// past custom_tiles.
inline TileRow tile_row(const ColorTables& colors, const uint8_t* vram, int tile, int row) {
  const uint16_t custom = colors.tile_custom[tile];
  const uint8_t* bytes = custom < kCustomTileCount ? colors.custom_tiles[custom].data() : vram + tile * kTileBytes;
  return {bytes[2 * row], bytes[2 * row + 1]};
}

// The palette the colorization tables give the tile.
inline const Palette& tile_colours(const ColorTables& colors, int tile) {
  return colors.color_palettes[colors.tile_palette[tile]];
}

// What a tile row paints for each colour number: the palette colour of its
// shade, marked opaque for colour numbers 1-3.
using Ink = std::array<uint32_t, 4>;

inline Ink make_ink(const Palette& colours, const Shades& shades) {
  return {colours[shades[0]] & kColourBits, (colours[shades[1]] & kColourBits) | kOpaqueMark,
          (colours[shades[2]] & kColourBits) | kOpaqueMark, (colours[shades[3]] & kColourBits) | kOpaqueMark};
}

// What colour number 0 does to the pixel under it.
enum class ColourZero : uint8_t {
  kPaints,          // background or window over pixels known to be unmarked: see QuadInk
  kPaintsUnmarked,  // background over a line where behind-background sprites left marks
  kTransparent,     // sprites
};

// Byte with bit b moved to bit 2b, so that two spread planes interleave into
// the eight two-bit colour numbers of a row.
inline constexpr std::array<uint16_t, 256> kSpreadBits = [] {
  std::array<uint16_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) table[byte] |= static_cast<uint16_t>(((byte >> bit) & 1) << (2 * bit));
  }
  return table;
}();

// The colour numbers of a row's eight pixels, two bits each, pixel 0 in bits 14-15.
inline unsigned colour_numbers(TileRow row) { return kSpreadBits[row.low] | kSpreadBits[row.high] << 1; }

// Draws eight pixels, leftmost first. Where colour 0 may leave a pixel alone
// the choice is made without branching on pixel data, which no branch
// predictor can guess.
template <ColourZero kZero>
inline void draw_tile_row(TileRow row, uint32_t* destination, const Ink& ink) {
  static_assert(kZero != ColourZero::kPaints, "layers that simply paint draw through QuadInk");
  const unsigned numbers = colour_numbers(row);
#pragma GCC unroll 8
  for (int pixel = 0; pixel < kTilePixels; ++pixel) {
    const unsigned number = (numbers >> (14 - 2 * pixel)) & 3;
    const uint32_t old = destination[pixel];
    const bool keep = number == 0 && (kZero == ColourZero::kTransparent || (old & kOpaqueMark) != 0);
    destination[pixel] = keep ? old : ink[number];
  }
}

// Draws eight pixels through two inks: those left of split (0-8) through
// left, the rest through right. For tiles that straddle two cells of the
// screen with different screen rules; kPaints paints colour 0 as it is.
template <ColourZero kZero>
inline void draw_split_tile_row(TileRow row, uint32_t* destination, const Ink& left, const Ink& right, int split) {
  const unsigned numbers = colour_numbers(row);
  for (int pixel = 0; pixel < kTilePixels; ++pixel) {
    const unsigned number = (numbers >> (14 - 2 * pixel)) & 3;
    const uint32_t old = destination[pixel];
    const bool keep = number == 0 && (kZero == ColourZero::kTransparent ||
                                      (kZero == ColourZero::kPaintsUnmarked && (old & kOpaqueMark) != 0));
    destination[pixel] = keep ? old : (pixel < split ? left : right)[number];
  }
}

// Ink for two neighbouring pixels at once, indexed by their four bits of
// colour numbers (left pixel in the upper two), for the tile sheet: it
// paints colour 0 too, but with a new ink for every tile, whose eight rows
// would not repay building a QuadInk.
class PairInk {
 public:
  explicit PairInk(const Ink& ink) {
    for (unsigned numbers = 0; numbers < pairs_.size(); ++numbers)
      pairs_[numbers] = {ink[numbers >> 2], ink[numbers & 3]};
  }

  void draw_tile_row(TileRow row, uint32_t* destination) const {
    const unsigned numbers = colour_numbers(row);
#pragma GCC unroll 4
    for (int pair = 0; pair < kTilePixels / 2; ++pair) {
      std::memcpy(destination + 2 * pair, pairs_[(numbers >> (12 - 4 * pair)) & 0xF].data(), sizeof(Pair));
    }
  }

 private:
  using Pair = std::array<uint32_t, 2>;
  std::array<Pair, 16> pairs_{};
};

// Ink for four neighbouring pixels at once, indexed by their eight bits of
// colour numbers (leftmost pixel in the upper two), for the renderer's layers
// whose colour 0 simply paints: most of a line is drawn this way, a tile row
// in two stores of 16 bytes. Building it takes a thousand steps, so it is
// kept while its ink stays the same.
class QuadInk {
 public:
  void build(const Ink& ink) {
    for (unsigned numbers = 0; numbers < quads_.size(); ++numbers) {
      quads_[numbers] = {ink[numbers >> 6], ink[(numbers >> 4) & 3], ink[(numbers >> 2) & 3], ink[numbers & 3]};
    }
  }

  void draw_tile_row(TileRow row, uint32_t* destination) const {
    const unsigned numbers = colour_numbers(row);
    std::memcpy(destination, quads_[numbers >> 8].data(), sizeof(Quad));
    std::memcpy(destination + 4, quads_[numbers & 0xFF].data(), sizeof(Quad));
  }

 private:
  using Quad = std::array<uint32_t, 4>;
  std::array<Quad, 256> quads_;
};

inline uint8_t reverse_bits(uint8_t byte) {
  byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
  byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
  return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

// The row mirrored left to right.
inline TileRow flip_row(TileRow row) { return {reverse_bits(row.low), reverse_bits(row.high)}; }

}  // namespace vantor::render
