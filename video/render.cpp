#include "video/render.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/machine.h"
#include "video/color_tables.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::ColourZero;
using render::decode_shades;
using render::draw_tile_row;
using render::flip_row;
using render::Ink;
using render::kTilePixels;
using render::make_ink;
using render::PairInk;
using render::Shades;
using render::tile_colours;
using render::tile_row;
using render::TileRow;

constexpr int kBackgroundTiles = kScreenWidth / kTilePixels + 1;  // one more for fine scroll

enum class Layer : uint8_t { kBehind, kFront };

// OAM entries that cross this line, in drawing order: from entry 39 down to
// 0, so that lower entries end on top. There is no limit of ten per line.
struct LineSprites {
  std::array<uint8_t, kOamEntries> entries;
  int count = 0;
  bool any_behind = false;  // some of them lie behind the background
};

// What every layer of one line needs: the machine, its colour tables, the
// destination row and the registers decoded once per line.
struct Line {
  Machine& machine;
  const ColorTables& colors;
  uint32_t* pixels;  // column 0 of row LY
  uint8_t ly;
  uint8_t lcdc;
  int sprite_rows;
  Shades background_shades;
  std::array<Shades, 2> sprite_shades;
};


// Background and window tiles of one line share their shades and mostly
// their palette, so the ink is rebuilt only when the palette changes.
template <ColourZero kZero>
class MapTilePainter {
 public:
  explicit MapTilePainter(const Line& line) : line_(line) {}

  void draw(uint8_t entry, int row, uint32_t* destination) {
    const int tile = map_tile_index(entry, line_.lcdc);
    const int palette = line_.colors.tile_palette[tile];
    if (palette != palette_) change_palette(palette);
    const TileRow pixels = tile_row(line_.colors, line_.machine.vram.data(), tile, row);
    if constexpr (kZero == ColourZero::kPaints) {
      pair_ink_.draw_tile_row(pixels, destination);
    } else {
      draw_tile_row<kZero>(pixels, destination, ink_);
    }
  }

 private:
  void change_palette(int palette) {
    palette_ = palette;
    ink_ = make_ink(line_.colors.color_palettes[palette], line_.background_shades);
    if constexpr (kZero == ColourZero::kPaints) pair_ink_ = PairInk(ink_);
  }

  const Line& line_;
  int palette_ = -1;
  Ink ink_{};
  PairInk pair_ink_{Ink{}};
};

const uint8_t* map_row(const Machine& machine, bool high_map, uint8_t y) {
  return machine.vram.data() + (high_map ? kMapHigh : kMapLow) + (y / kTilePixels) * kMapWidth;
}

void fill_blank(const Line& line) {
  const uint32_t blank = line.colors.color_palettes[0][line.background_shades[0]] & render::kColourBits;
  std::fill(line.pixels + kScreenLeft, line.pixels + kScreenLeft + kScreenWidth, blank);
}

template <ColourZero kZero>
void draw_background_tiles(const Line& line) {
  const Machine& machine = line.machine;
  const uint8_t y = static_cast<uint8_t>(line.ly + machine.io[kScy]);
  const uint8_t* entries = map_row(machine, line.lcdc & kLcdcBackgroundMapHigh, y);
  const uint8_t scx = machine.io[kScx];
  uint32_t* destination = line.pixels + kScreenLeft - scx % kTilePixels;
  const unsigned first_column = scx / kTilePixels;
  MapTilePainter<kZero> painter(line);
  for (unsigned tile = 0; tile < kBackgroundTiles; ++tile) {
    const uint8_t entry = entries[(first_column + tile) % kMapWidth];
    painter.draw(entry, y % kTilePixels, destination + tile * kTilePixels);
  }
}

// Colour 0 of the background keeps the pixels behind-background sprites
// marked; on lines without such sprites it can simply paint.
void draw_background(const Line& line, bool marks_below) {
  if (marks_below) {
    draw_background_tiles<ColourZero::kPaintsUnmarked>(line);
  } else {
    draw_background_tiles<ColourZero::kPaints>(line);
  }
}

// The window counts its own lines, so it resumes where it stopped when it was
// hidden for some lines. It first clears everything under it, marks
// included, so its colour 0 always paints.
void draw_window(const Line& line) {
  Machine& machine = line.machine;
  const int left = machine.io[kWx] - kWindowXOffset;
  if (!(line.lcdc & kLcdcWindowOn) || line.ly < machine.io[kWy] || left >= kScreenWidth) return;
  const uint8_t window_row = machine.window_line++;
  uint32_t* destination = line.pixels + kScreenLeft + left;
  std::fill(destination, line.pixels + kScreenLeft + kScreenWidth, 0u);
  const uint8_t* entries = map_row(machine, line.lcdc & kLcdcWindowMapHigh, window_row);
  const int tiles = (kScreenWidth - 1 - left) / kTilePixels + 1;
  MapTilePainter<ColourZero::kPaints> painter(line);
  for (int tile = 0; tile < tiles; ++tile) {
    painter.draw(entries[tile], window_row % kTilePixels, destination + tile * kTilePixels);
  }
}

const uint8_t* oam_entry(const Machine& machine, int entry) { return machine.oam.data() + entry * kOamEntryBytes; }

// Row of the sprite that line LY crosses, before any flip; at or past the
// sprite's height when the line misses it (the subtraction wraps at 8 bits).
int sprite_row(const Line& line, const uint8_t* sprite) {
  return static_cast<uint8_t>(line.ly - sprite[0] + kSpriteYOffset);
}

LineSprites find_line_sprites(const Line& line) {
  LineSprites found;
  if (!(line.lcdc & kLcdcSpritesOn)) return found;
  for (int entry = kOamEntries - 1; entry >= 0; --entry) {
    const uint8_t* sprite = oam_entry(line.machine, entry);
    const uint8_t x = sprite[1];
    if (sprite_row(line, sprite) >= line.sprite_rows || x == 0 || x >= kSpriteXLimit) continue;
    found.entries[found.count++] = static_cast<uint8_t>(entry);
    found.any_behind |= (sprite[3] & kSpriteBehind) != 0;
  }
  return found;
}

void draw_sprite(const Line& line, const uint8_t* sprite) {
  const uint8_t attributes = sprite[3];
  int row = sprite_row(line, sprite);
  if (attributes & kSpriteFlipY) row = line.sprite_rows - 1 - row;
  const uint8_t tile_mask = line.sprite_rows == kTallSpriteRows ? kTallSpriteTileMask : 0xFF;
  const int tile = (sprite[2] & tile_mask) + row / kTilePixels;
  TileRow pixels = tile_row(line.colors, line.machine.vram.data(), tile, row % kTilePixels);
  if (attributes & kSpriteFlipX) pixels = flip_row(pixels);
  const Shades& shades = line.sprite_shades[attributes & kSpritePalette1 ? 1 : 0];
  draw_tile_row<ColourZero::kTransparent>(pixels, line.pixels + sprite[1],
                                          make_ink(tile_colours(line.colors, tile), shades));
}

void draw_sprites(const Line& line, const LineSprites& sprites, Layer layer) {
  for (int i = 0; i < sprites.count; ++i) {
    const uint8_t* sprite = oam_entry(line.machine, sprites.entries[i]);
    if ((sprite[3] & kSpriteBehind ? Layer::kBehind : Layer::kFront) == layer) draw_sprite(line, sprite);
  }
}

}  // namespace

void render_line(Machine& machine, const ColorTables& colors) {
  const uint8_t ly = machine.io[kLy];
  // Only a corrupt state (a save state with LY past the picture) could get
  // here with such a line; drawing it would write past the frame buffer.
  if (ly >= kFrameHeight) return;
  const uint8_t lcdc = machine.io[kLcdc];
  const Line line{machine,
                  colors,
                  machine.frame_buffer.get() + ly * kFrameWidth,
                  ly,
                  lcdc,
                  lcdc & kLcdcTallSprites ? kTallSpriteRows : kSmallSpriteRows,
                  decode_shades(machine.io[kBgp]),
                  {decode_shades(machine.io[kObp0]), decode_shades(machine.io[kObp1])}};
  if (!(lcdc & kLcdcDisplayOn)) {
    fill_blank(line);
    return;
  }
  const LineSprites sprites = find_line_sprites(line);
  const bool background_on = lcdc & kLcdcBackgroundOn;
  // A background that simply paints covers every column of the blank fill.
  if (!background_on || sprites.any_behind) fill_blank(line);
  draw_sprites(line, sprites, Layer::kBehind);
  if (background_on) draw_background(line, sprites.any_behind);
  draw_window(line);
  draw_sprites(line, sprites, Layer::kFront);
}

}  // namespace vantor
