#include "video/tiles_shown.h"

#include "core/machine.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::kTilePixels;
using Visit = std::function<void(const TilePlace&)>;

// Visits the map entries of `rows` x `columns` tiles from (first_row,
// first_column), wrapping round the map's edges, the first one's top left
// pixel at (left, top) on the screen.
void visit_map(const Machine& machine, ScreenLayer layer, int first_row, int first_column, int rows, int columns,
               int left, int top, const Visit& visit) {
  const uint8_t lcdc = machine.mem.io[kLcdc];
  const bool high_map = lcdc & (layer == ScreenLayer::window ? kLcdcWindowMapHigh : kLcdcBackgroundMapHigh);
  const uint8_t* map = machine.mem.vram.data() + (high_map ? kMapHigh : kMapLow);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const uint8_t entry = map[(first_row + row) % kMapWidth * kMapWidth + (first_column + column) % kMapWidth];
      visit({map_tile_index(entry, lcdc), layer, left + column * kTilePixels, top + row * kTilePixels});
    }
  }
}

// Tiles needed to cover `pixels` starting `offset` pixels into the first one.
int tiles_across(int offset, int pixels) { return (offset % kTilePixels + pixels - 1) / kTilePixels + 1; }

void visit_background(const Machine& machine, const Visit& visit) {
  const uint8_t scx = machine.mem.io[kScx];
  const uint8_t scy = machine.mem.io[kScy];
  visit_map(machine, ScreenLayer::background, scy / kTilePixels, scx / kTilePixels, tiles_across(scy, kFrameHeight),
            tiles_across(scx, kScreenWidth), -(scx % kTilePixels), -(scy % kTilePixels), visit);
}

void visit_window(const Machine& machine, const Visit& visit) {
  const int left = machine.mem.io[kWx] - kWindowXOffset;
  const int top = machine.mem.io[kWy];
  if (left >= kScreenWidth || top >= kFrameHeight) return;
  visit_map(machine, ScreenLayer::window, 0, 0, tiles_across(0, kFrameHeight - top),
            tiles_across(0, kScreenWidth - left), left, top, visit);
}

void visit_sprites(const Machine& machine, const Visit& visit) {
  const bool tall = machine.mem.io[kLcdc] & kLcdcTallSprites;
  const int rows = tall ? kTallSpriteRows : kSmallSpriteRows;
  for (int entry = 0; entry < kOamEntries; ++entry) {
    const uint8_t* sprite = machine.mem.oam.data() + entry * kOamEntryBytes;
    const int top = sprite[0] - kSpriteYOffset;
    const uint8_t x = sprite[1];
    if (top + rows <= 0 || top >= kFrameHeight || x == 0 || x >= kSpriteXLimit) continue;
    const int first_tile = tall ? sprite[2] & kTallSpriteTileMask : sprite[2];
    for (int tile = 0; tile < rows / kTilePixels; ++tile) {
      visit({first_tile + tile, ScreenLayer::sprite, x - kScreenLeft, top + tile * kTilePixels});
    }
  }
}

}  // namespace

void visit_tiles_shown(const Machine& machine, const Visit& visit) {
  const uint8_t lcdc = machine.mem.io[kLcdc];
  if (!(lcdc & kLcdcDisplayOn)) return;
  if (lcdc & kLcdcBackgroundOn) visit_background(machine, visit);
  if (lcdc & kLcdcWindowOn) visit_window(machine, visit);
  if (lcdc & kLcdcSpritesOn) visit_sprites(machine, visit);
}

TileSet tiles_shown(const Machine& machine) {
  TileSet shown;
  visit_tiles_shown(machine, [&shown](const TilePlace& place) { shown.set(place.tile); });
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
