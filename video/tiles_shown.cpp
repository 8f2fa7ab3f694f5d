#include "video/tiles_shown.h"

#include "core/machine.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::kTilePixels;
using Visit = std::function<void(const TilePlace&)>;

// What decides the tiles shown, wherever it is kept: the machine or a
// snapshot of it.
struct ScreenSource {
  const uint8_t* vram;
  const uint8_t* oam;
  const FrameLines& lines;
  uint8_t lcdc;
  uint8_t scx;
  uint8_t scy;
  uint8_t wx;
  uint8_t wy;
};

// Visits the map entries of `rows` x `columns` tiles from (first_row,
// first_column), wrapping round the map's edges, the first one's top left
// pixel at (left, top) on the screen.
void visit_map(const ScreenSource& screen, ScreenLayer layer, int first_row, int first_column, int rows, int columns,
               int left, int top, const Visit& visit) {
  const bool high_map = screen.lcdc & (layer == ScreenLayer::window ? kLcdcWindowMapHigh : kLcdcBackgroundMapHigh);
  const uint8_t* map = screen.vram + (high_map ? kMapHigh : kMapLow);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const uint8_t entry = map[(first_row + row) % kMapWidth * kMapWidth + (first_column + column) % kMapWidth];
      const int tile = map_tile_index(entry, screen.lcdc);
      visit({tile, layer, left + column * kTilePixels, top + row * kTilePixels, screen.vram + tile * kTileBytes});
    }
  }
}

// Tiles needed to cover `pixels` starting `offset` pixels into the first one.
int tiles_across(int offset, int pixels) { return (offset % kTilePixels + pixels - 1) / kTilePixels + 1; }

void visit_background(const ScreenSource& screen, const Visit& visit) {
  visit_map(screen, ScreenLayer::background, screen.scy / kTilePixels, screen.scx / kTilePixels,
            tiles_across(screen.scy, kFrameHeight), tiles_across(screen.scx, kScreenWidth), -(screen.scx % kTilePixels),
            -(screen.scy % kTilePixels), visit);
}

void visit_window(const ScreenSource& screen, const Visit& visit) {
  const int left = screen.wx - kWindowXOffset;
  const int top = screen.wy;
  if (left >= kScreenWidth || top >= kFrameHeight) return;
  visit_map(screen, ScreenLayer::window, 0, 0, tiles_across(0, kFrameHeight - top),
            tiles_across(0, kScreenWidth - left), left, top, visit);
}

void visit_sprites(const ScreenSource& screen, const Visit& visit) {
  const int second_tile_down = screen.lcdc & kLcdcTallSprites ? kTilePixels : 0;
  for (int entry = 0; entry < kOamEntries; ++entry) {
    const uint8_t* sprite = screen.oam + entry * kOamEntryBytes;
    const int left = sprite[1] - kScreenLeft;
    const int top = sprite[0] - kSpriteYOffset;
    const SpriteShown shown = sprite_shown(sprite, screen.lines);
    const int palette_register = sprite[3] & kSpritePalette1 ? 1 : 0;
    shown.for_each_tile([&](int tile) {
      visit({tile, ScreenLayer::sprite, left, tile == shown.first_tile ? top : top + second_tile_down,
             screen.vram + tile * kTileBytes, palette_register});
    });
  }
}

void visit_screen(const ScreenSource& screen, const Visit& visit) {
  if (!(screen.lcdc & kLcdcDisplayOn)) return;
  if (screen.lcdc & kLcdcBackgroundOn) visit_background(screen, visit);
  if (screen.lcdc & kLcdcWindowOn) visit_window(screen, visit);
  visit_sprites(screen, visit);
}

}  // namespace

void visit_tiles_shown(const Machine& machine, const FrameLines& lines, const Visit& visit) {
  const IoPage& io = machine.mem.io;
  visit_screen(
      {machine.mem.vram.data(), machine.mem.oam.data(), lines, io[kLcdc], io[kScx], io[kScy], io[kWx], io[kWy]}, visit);
}

void visit_tiles_shown(const VideoSnapshot& snapshot, const Visit& visit) {
  visit_screen({snapshot.vram.data(), snapshot.oam.data(), snapshot.lines, snapshot.lcdc, snapshot.scx, snapshot.scy,
                snapshot.wx, snapshot.wy},
               visit);
}

TileSet tiles_shown(const Machine& machine, const FrameLines& lines) {
  TileSet shown;
  visit_tiles_shown(machine, lines, [&shown](const TilePlace& place) { shown.set(place.tile); });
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
