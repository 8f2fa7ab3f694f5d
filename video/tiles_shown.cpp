#include "video/tiles_shown.h"

#include "core/machine.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::kTilePixels;

// Marks the map entries of `rows` x `columns` tiles from (first_row,
// first_column), wrapping round the map's edges.
void mark_map(const Machine& machine, bool high_map, int first_row, int first_column, int rows, int columns,
              TileSet& shown) {
  const uint8_t lcdc = machine.mem.io[kLcdc];
  const uint8_t* map = machine.mem.vram.data() + (high_map ? kMapHigh : kMapLow);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const uint8_t entry = map[(first_row + row) % kMapWidth * kMapWidth + (first_column + column) % kMapWidth];
      shown.set(map_tile_index(entry, lcdc));
    }
  }
}

// Tiles needed to cover `pixels` starting `offset` pixels into the first one.
int tiles_across(int offset, int pixels) { return (offset % kTilePixels + pixels - 1) / kTilePixels + 1; }

void mark_background(const Machine& machine, TileSet& shown) {
  const uint8_t scx = machine.mem.io[kScx];
  const uint8_t scy = machine.mem.io[kScy];
  mark_map(machine, machine.mem.io[kLcdc] & kLcdcBackgroundMapHigh, scy / kTilePixels, scx / kTilePixels,
           tiles_across(scy, kFrameHeight), tiles_across(scx, kScreenWidth), shown);
}

void mark_window(const Machine& machine, TileSet& shown) {
  const int left = machine.mem.io[kWx] - kWindowXOffset;
  const int top = machine.mem.io[kWy];
  if (left >= kScreenWidth || top >= kFrameHeight) return;
  mark_map(machine, machine.mem.io[kLcdc] & kLcdcWindowMapHigh, 0, 0, tiles_across(0, kFrameHeight - top),
           tiles_across(0, kScreenWidth - left), shown);
}

void mark_sprites(const Machine& machine, const FrameLines& lines, TileSet& shown) {
  for (int entry = 0; entry < kOamEntries; ++entry) {
    const SpriteShown sprite = sprite_shown(machine.mem.oam.data() + entry * kOamEntryBytes, lines);
    sprite.for_each_tile([&shown](int tile) { shown.set(tile); });
  }
}

}  // namespace

TileSet tiles_shown(const Machine& machine, const FrameLines& lines) {
  TileSet shown;
  const uint8_t lcdc = machine.mem.io[kLcdc];
  if (!(lcdc & kLcdcDisplayOn)) return shown;
  if (lcdc & kLcdcBackgroundOn) mark_background(machine, shown);
  if (lcdc & kLcdcWindowOn) mark_window(machine, shown);
  mark_sprites(machine, lines, shown);
  return shown;
}

std::string describe_tiles(const TileSet& tiles) {
  std::string text;
  for (int first = 0; first < kTileCount; ++first) {
    if (!tiles.test(first)) continue;
    int last = first;
    while (last + 1 < kTileCount && tiles.test(last + 1)) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last > first) text += "-" + std::to_string(last);
    first = last;
  }
  return text.empty() ? "none" : text;
}

}  // namespace vantor
