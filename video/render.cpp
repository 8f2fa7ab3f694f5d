#include "video/render.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/machine.h"
#include "video/color_tables.h"

namespace vantor {

namespace {

enum LcdcBit : uint8_t {
  kLcdcBackgroundOn = 0x01,
  kLcdcSpritesOn = 0x02,
  kLcdcTallSprites = 0x04,
  kLcdcBackgroundMapHigh = 0x08,
  kLcdcUnsignedTiles = 0x10,
  kLcdcWindowOn = 0x20,
  kLcdcWindowMapHigh = 0x40,
  kLcdcDisplayOn = 0x80,
};

enum SpriteAttribute : uint8_t {
  kSpritePalette1 = 0x10,
  kSpriteFlipX = 0x20,
  kSpriteFlipY = 0x40,
  kSpriteBehind = 0x80,
};

// Bits 24-31 of a pixel: set where a tile or sprite drew a non-zero colour
// number on this line, so that background colour 0 leaves such pixels alone.
constexpr uint32_t kOpaqueMark = 0xFF000000;
constexpr uint32_t kColourBits = 0x00FFFFFF;

constexpr int kTilePixels = 8;
constexpr int kMapLow = 0x1800;
constexpr int kMapHigh = 0x1C00;
constexpr int kMapWidth = 32;
constexpr int kSignedTileBase = 256;  // tile index of map entry 0 with signed addressing
constexpr int kBackgroundTiles = kScreenWidth / kTilePixels + 1;  // one more for fine scroll
constexpr int kWindowXOffset = 7;
constexpr int kOamEntries = 40;
constexpr int kOamEntryBytes = 4;
constexpr int kSpriteYOffset = 16;
constexpr int kSpriteXLimit = kScreenWidth + kScreenLeft;  // X at or past this is off screen
constexpr int kSmallSpriteRows = 8;
constexpr int kTallSpriteRows = 16;
constexpr uint8_t kTallSpriteTileMask = 0xFE;

using Shades = std::array<uint8_t, 4>;  // shade of each colour number

// The two bit planes of one row of eight pixels, leftmost pixel in bit 7.
struct TileRow {
  uint8_t low;
  uint8_t high;
};

enum class Layer : uint8_t { kBehind, kFront };

// What every layer of one line needs: the machine, the destination row and
// the palette registers decoded once per line.
struct Line {
  Machine& machine;
  uint32_t* pixels;  // column 0 of row LY
  uint8_t ly;
  uint8_t lcdc;
  Shades background_shades;
  std::array<Shades, 2> sprite_shades;
};

Shades decode_shades(uint8_t palette_register) {
  return {static_cast<uint8_t>(palette_register & 3), static_cast<uint8_t>((palette_register >> 2) & 3),
          static_cast<uint8_t>((palette_register >> 4) & 3), static_cast<uint8_t>((palette_register >> 6) & 3)};
}

uint8_t reverse_bits(uint8_t byte) {
  byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
  byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
  return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

TileRow flip_row(TileRow row) { return {reverse_bits(row.low), reverse_bits(row.high)}; }

// Row `row` (0-7) of tile index `tile`, taken from the tile's custom
// replacement when the script assigned one. Any entry that is not a valid
// custom tile number counts as none, so a bad table can never make us read
// past custom_tiles.
TileRow tile_row(const Machine& machine, int tile, int row) {
  const uint16_t custom = machine.colors.tile_custom[tile];
  const uint8_t* bytes = custom < kCustomTileCount ? machine.colors.custom_tiles[custom].data()
                                                   : machine.vram.data() + tile * kTileBytes;
  return {bytes[2 * row], bytes[2 * row + 1]};
}

const Palette& tile_colours(const Machine& machine, int tile) {
  return machine.colors.color_palettes[machine.colors.tile_palette[tile]];
}

// Draws eight pixels leftmost first. Colour number 0 is transparent for
// sprites; for background and window it paints only unmarked pixels.
template <bool kOpaqueBackground>
void draw_tile_row(TileRow row, uint32_t* destination, const Shades& shades, const Palette& colours) {
  const std::array<uint32_t, 4> ink = {colours[shades[0]] & kColourBits, colours[shades[1]] & kColourBits,
                                       colours[shades[2]] & kColourBits, colours[shades[3]] & kColourBits};
  for (int pixel = 0; pixel < kTilePixels; ++pixel) {
    const int bit = 7 - pixel;
    const int number = ((row.high >> bit) & 1) << 1 | ((row.low >> bit) & 1);
    if (number != 0) {
      destination[pixel] = ink[number] | kOpaqueMark;
    } else if (kOpaqueBackground && (destination[pixel] & kOpaqueMark) == 0) {
      destination[pixel] = ink[0];
    }
  }
}

int map_tile_index(uint8_t entry, uint8_t lcdc) {
  if (lcdc & kLcdcUnsignedTiles) return entry;
  return kSignedTileBase + static_cast<int8_t>(entry);
}

// Draws one background or window tile whose map entry is `entry`.
void draw_map_tile(const Line& line, uint8_t entry, int row, uint32_t* destination) {
  const int tile = map_tile_index(entry, line.lcdc);
  draw_tile_row<true>(tile_row(line.machine, tile, row), destination, line.background_shades,
                      tile_colours(line.machine, tile));
}

const uint8_t* map_row(const Machine& machine, bool high_map, uint8_t y) {
  return machine.vram.data() + (high_map ? kMapHigh : kMapLow) + (y / kTilePixels) * kMapWidth;
}

void fill_blank(const Line& line) {
  const uint32_t blank = line.machine.colors.color_palettes[0][line.background_shades[0]] & kColourBits;
  std::fill(line.pixels + kScreenLeft, line.pixels + kScreenLeft + kScreenWidth, blank);
}

void draw_background(const Line& line) {
  if (!(line.lcdc & kLcdcBackgroundOn)) return;
  const Machine& machine = line.machine;
  const uint8_t y = static_cast<uint8_t>(line.ly + machine.io[kScy]);
  const uint8_t* entries = map_row(machine, line.lcdc & kLcdcBackgroundMapHigh, y);
  const uint8_t scx = machine.io[kScx];
  uint32_t* destination = line.pixels + kScreenLeft - scx % kTilePixels;
  const int first_column = scx / kTilePixels;
  for (int tile = 0; tile < kBackgroundTiles; ++tile) {
    const uint8_t entry = entries[(first_column + tile) % kMapWidth];
    draw_map_tile(line, entry, y % kTilePixels, destination + tile * kTilePixels);
  }
}

// The window counts its own lines, so it resumes where it stopped when it was
// hidden for some lines; it also hides everything drawn under it so far.
void draw_window(const Line& line) {
  Machine& machine = line.machine;
  const int left = machine.io[kWx] - kWindowXOffset;
  if (!(line.lcdc & kLcdcWindowOn) || line.ly < machine.io[kWy] || left >= kScreenWidth) return;
  const uint8_t window_row = machine.window_line++;
  uint32_t* destination = line.pixels + kScreenLeft + left;
  std::fill(destination, line.pixels + kScreenLeft + kScreenWidth, 0u);
  const uint8_t* entries = map_row(machine, line.lcdc & kLcdcWindowMapHigh, window_row);
  const int tiles = (kScreenWidth - 1 - left) / kTilePixels + 1;
  for (int tile = 0; tile < tiles; ++tile) {
    draw_map_tile(line, entries[tile], window_row % kTilePixels, destination + tile * kTilePixels);
  }
}

// Sprites of one layer, from OAM entry 39 down to 0 so that lower entries end
// on top; every sprite on the line is drawn, however many there are.
void draw_sprites(const Line& line, Layer layer) {
  if (!(line.lcdc & kLcdcSpritesOn)) return;
  const Machine& machine = line.machine;
  const bool tall = line.lcdc & kLcdcTallSprites;
  const int height = tall ? kTallSpriteRows : kSmallSpriteRows;
  const uint8_t tile_mask = tall ? kTallSpriteTileMask : 0xFF;
  for (int entry = kOamEntries - 1; entry >= 0; --entry) {
    const uint8_t* sprite = machine.oam.data() + entry * kOamEntryBytes;
    const uint8_t y = sprite[0], x = sprite[1], attributes = sprite[3];
    if ((attributes & kSpriteBehind ? Layer::kBehind : Layer::kFront) != layer) continue;
    int row = static_cast<uint8_t>(line.ly - y + kSpriteYOffset);
    if (row >= height || x == 0 || x >= kSpriteXLimit) continue;
    if (attributes & kSpriteFlipY) row = height - 1 - row;
    const int tile = (sprite[2] & tile_mask) + row / kTilePixels;
    TileRow pixels = tile_row(machine, tile, row % kTilePixels);
    if (attributes & kSpriteFlipX) pixels = flip_row(pixels);
    draw_tile_row<false>(pixels, line.pixels + x, line.sprite_shades[attributes & kSpritePalette1 ? 1 : 0],
                         tile_colours(machine, tile));
  }
}

}  // namespace

void render_line(Machine& machine) {
  const uint8_t ly = machine.io[kLy];
  // Only a corrupt state (a save state with LY past the picture) could get
  // here with such a line; drawing it would write past the frame buffer.
  if (ly >= kFrameHeight) return;
  const Line line{machine,
                  machine.frame_buffer.get() + ly * kFrameWidth,
                  ly,
                  machine.io[kLcdc],
                  decode_shades(machine.io[kBgp]),
                  {decode_shades(machine.io[kObp0]), decode_shades(machine.io[kObp1])}};
  fill_blank(line);
  if (!(line.lcdc & kLcdcDisplayOn)) return;
  draw_sprites(line, Layer::kBehind);
  draw_background(line);
  draw_window(line);
  draw_sprites(line, Layer::kFront);
}

}  // namespace vantor
