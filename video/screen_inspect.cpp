#include "video/screen_inspect.h"

#include <cstdio>

#include "core/lcd/lcd_state.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::kTilePixels;

int colour_number(const VideoSnapshot& snapshot, int tile, int row, int column, bool flip_x) {
  render::TileRow pixels = render::tile_row(snapshot.colors, snapshot.vram.data(), tile, row);
  if (flip_x) pixels = render::flip_row(pixels);
  return static_cast<int>((render::colour_numbers(pixels) >> (14 - 2 * column)) & 3);
}

// A background or window pixel: its tile and the colour number it has there.
struct MapPixel {
  int tile;
  int number;
};

MapPixel map_pixel(const VideoSnapshot& snapshot, bool high_map, int map_x, int map_y) {
  const int map = high_map ? kMapHigh : kMapLow;
  const uint8_t entry = snapshot.vram[map + (map_y / kTilePixels) * kMapWidth + map_x / kTilePixels];
  const int tile = map_tile_index(entry, snapshot.lcdc);
  return {tile, colour_number(snapshot, tile, map_y % kTilePixels, map_x % kTilePixels, false)};
}

int window_left(const VideoSnapshot& snapshot) { return snapshot.wx - kWindowXOffset; }

bool window_shown(const VideoSnapshot& snapshot) {
  return (snapshot.lcdc & kLcdcWindowOn) && snapshot.wy < kScreenHeight && window_left(snapshot) < kScreenWidth;
}

bool window_covers(const VideoSnapshot& snapshot, int x, int y) {
  return window_shown(snapshot) && y >= snapshot.wy && x >= window_left(snapshot);
}

MapPixel window_pixel(const VideoSnapshot& snapshot, int x, int y) {
  return map_pixel(snapshot, snapshot.lcdc & kLcdcWindowMapHigh, x - window_left(snapshot), y - snapshot.wy);
}

MapPixel background_pixel(const VideoSnapshot& snapshot, int x, int y) {
  return map_pixel(snapshot, snapshot.lcdc & kLcdcBackgroundMapHigh, (x + snapshot.scx) % 256,
                   (y + snapshot.scy) % 256);
}

int sprite_rows(uint8_t lcdc) { return lcdc & kLcdcTallSprites ? kTallSpriteRows : kSmallSpriteRows; }

const uint8_t* oam_entry(const VideoSnapshot& snapshot, int index) {
  return snapshot.oam.data() + index * kOamEntryBytes;
}

// The tile of the sprite that holds screen pixel (x, y) with a colour number
// other than 0, or kNoTile where the sprite is absent or transparent; rows
// is the sprite height line y was drawn with.
int sprite_tile_at(const VideoSnapshot& snapshot, int index, int rows, int x, int y) {
  const uint8_t* sprite = oam_entry(snapshot, index);
  int row = static_cast<uint8_t>(y - sprite[0] + kSpriteYOffset);
  const int column = x - (sprite[1] - kScreenLeft);
  if (row >= rows || sprite[1] == 0 || sprite[1] >= kSpriteXLimit || column < 0 || column >= kTilePixels) {
    return kNoTile;
  }
  if (sprite[3] & kSpriteFlipY) row = rows - 1 - row;
  const uint8_t mask = rows == kTallSpriteRows ? kTallSpriteTileMask : 0xFF;
  const int tile = (sprite[2] & mask) + row / kTilePixels;
  const bool flip_x = sprite[3] & kSpriteFlipX;
  return colour_number(snapshot, tile, row % kTilePixels, column, flip_x) != 0 ? tile : kNoTile;
}

// The lowest-numbered sprite of the layer that is not transparent at (x, y),
// on a line drawn with sprites on.
bool find_sprite(const VideoSnapshot& snapshot, bool behind, int x, int y, ScreenPoint& point) {
  const uint8_t lcdc = snapshot.lines.lcdc[y];
  if (!(lcdc & kLcdcSpritesOn)) return false;
  for (int index = 0; index < kOamEntries; ++index) {
    if (((oam_entry(snapshot, index)[3] & kSpriteBehind) != 0) != behind) continue;
    const int tile = sprite_tile_at(snapshot, index, sprite_rows(lcdc), x, y);
    if (tile == kNoTile) continue;
    const int palette_register = oam_entry(snapshot, index)[3] & kSpritePalette1 ? 1 : 0;
    point = {tile, ScreenLayer::sprite, index, sprite_tile_palette(snapshot.colors, tile, palette_register)};
    return true;
  }
  return false;
}

// A background or window tile at (x, y), with the palette its screen cell gives it.
ScreenPoint map_point(const VideoSnapshot& snapshot, int tile, ScreenLayer layer, int x, int y) {
  return {tile, layer, -1, screen_tile_palette(snapshot.colors, tile, x, y)};
}

// The background or window tile at (x, y), sprites left out.
ScreenPoint grid_point(const VideoSnapshot& snapshot, int x, int y) {
  if (!(snapshot.lcdc & kLcdcDisplayOn)) return {};
  if (window_covers(snapshot, x, y)) {
    return map_point(snapshot, window_pixel(snapshot, x, y).tile, ScreenLayer::window, x, y);
  }
  if (snapshot.lcdc & kLcdcBackgroundOn) {
    return map_point(snapshot, background_pixel(snapshot, x, y).tile, ScreenLayer::background, x, y);
  }
  return {};
}

// Map cells needed to cover `pixels` starting `offset` pixels into the first.
int cells_across(int offset, int pixels) { return (offset % kTilePixels + pixels - 1) / kTilePixels + 1; }

void count_background(const VideoSnapshot& snapshot, std::array<int, kTileCount>& counts) {
  const int map = snapshot.lcdc & kLcdcBackgroundMapHigh ? kMapHigh : kMapLow;
  const int fine_x = snapshot.scx % kTilePixels;
  const int fine_y = snapshot.scy % kTilePixels;
  for (int row = 0; row < cells_across(snapshot.scy, kScreenHeight); ++row) {
    for (int column = 0; column < cells_across(snapshot.scx, kScreenWidth); ++column) {
      const int left = column * kTilePixels - fine_x;
      const int top = row * kTilePixels - fine_y;
      // The window reaches to the bottom right corner, so a cell whose top
      // left pixel lies under it is hidden whole.
      if (window_covers(snapshot, left, top)) continue;
      const int map_row = (snapshot.scy / kTilePixels + row) % kMapWidth;
      const int map_column = (snapshot.scx / kTilePixels + column) % kMapWidth;
      ++counts[map_tile_index(snapshot.vram[map + map_row * kMapWidth + map_column], snapshot.lcdc)];
    }
  }
}

void count_window(const VideoSnapshot& snapshot, std::array<int, kTileCount>& counts) {
  if (!window_shown(snapshot)) return;
  const int map = snapshot.lcdc & kLcdcWindowMapHigh ? kMapHigh : kMapLow;
  for (int row = 0; row < cells_across(0, kScreenHeight - snapshot.wy); ++row) {
    for (int column = 0; column < cells_across(0, kScreenWidth - window_left(snapshot)); ++column) {
      ++counts[map_tile_index(snapshot.vram[map + row * kMapWidth + column], snapshot.lcdc)];
    }
  }
}

}  // namespace

ScreenPoint screen_point(const VideoSnapshot& snapshot, int x, int y) {
  if (!(snapshot.lcdc & kLcdcDisplayOn)) return {};
  ScreenPoint point;
  if (find_sprite(snapshot, false, x, y, point)) return point;
  if (window_covers(snapshot, x, y)) {
    return map_point(snapshot, window_pixel(snapshot, x, y).tile, ScreenLayer::window, x, y);
  }
  const bool background_on = snapshot.lcdc & kLcdcBackgroundOn;
  const MapPixel background = background_on ? background_pixel(snapshot, x, y) : MapPixel{kNoTile, 0};
  if (background.number == 0 && find_sprite(snapshot, true, x, y, point)) return point;
  if (background_on) return map_point(snapshot, background.tile, ScreenLayer::background, x, y);
  return {};
}

ScreenTiles screen_tiles(const VideoSnapshot& snapshot) {
  ScreenTiles tiles{};
  constexpr int kCentre = kTilePixels / 2;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      tiles[row * kScreenColumns + column] =
          grid_point(snapshot, column * kTilePixels + kCentre, row * kTilePixels + kCentre).tile;
    }
  }
  return tiles;
}

std::array<SpriteEntry, kOamEntries> sprite_entries(const VideoSnapshot& snapshot) {
  std::array<SpriteEntry, kOamEntries> entries{};
  const bool lcd_on = snapshot.lcdc & kLcdcDisplayOn;
  for (int index = 0; index < kOamEntries; ++index) {
    const uint8_t* sprite = oam_entry(snapshot, index);
    entries[index] = {index,
                      sprite[1],
                      sprite[0],
                      sprite[2],
                      sprite[3],
                      sprite[3] & kSpritePalette1 ? 1 : 0,
                      lcd_on && sprite_shown(sprite, snapshot.lines).on_screen()};
  }
  return entries;
}

std::array<int, kTileCount> tile_use_counts(const VideoSnapshot& snapshot) {
  std::array<int, kTileCount> counts{};
  if (!(snapshot.lcdc & kLcdcDisplayOn)) return counts;
  if (snapshot.lcdc & kLcdcBackgroundOn) count_background(snapshot, counts);
  count_window(snapshot, counts);
  for (int index = 0; index < kOamEntries; ++index) {
    const SpriteShown sprite = sprite_shown(oam_entry(snapshot, index), snapshot.lines);
    sprite.for_each_tile([&counts](int tile) { ++counts[tile]; });
  }
  return counts;
}

TilePixels tile_pixels(const VideoSnapshot& snapshot, int tile) {
  const render::Ink ink =
      render::make_ink(render::tile_colours(snapshot.colors, tile), render::decode_shades(snapshot.bgp));
  TilePixels pixels;
  for (int row = 0; row < kTilePixels; ++row) {
    const unsigned numbers = render::colour_numbers(render::tile_row(snapshot.colors, snapshot.vram.data(), tile, row));
    for (int column = 0; column < kTilePixels; ++column) {
      pixels[row * kTilePixels + column] = ink[(numbers >> (14 - 2 * column)) & 3] & render::kColourBits;
    }
  }
  return pixels;
}

std::string tile_data_text(const VideoSnapshot& snapshot, int tile) {
  std::string text;
  for (int byte = 0; byte < kTileBytes; ++byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", snapshot.vram[tile * kTileBytes + byte]);
    if (byte > 0 && byte % 2 == 0) text += ' ';
    text += digits;
  }
  return text;
}

std::string tile_data_rule_line(const VideoSnapshot& snapshot, int tile) {
  return "addtiledatarule \"" + tile_data_text(snapshot, tile) + "\", " +
         std::to_string(snapshot.colors.tile_palette[tile]);
}

int register_shade(uint8_t palette_register, int colour_number) {
  return render::decode_shades(palette_register)[colour_number];
}

}  // namespace vantor
