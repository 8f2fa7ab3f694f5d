#include "video/frame_lines.h"

#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

constexpr uint8_t kSpritesDrawn = kLcdcDisplayOn | kLcdcSpritesOn;

}  // namespace

SpriteShown sprite_shown(const uint8_t* entry, const FrameLines& lines) {
  SpriteShown shown{entry[2] & kTallSpriteTileMask, 0};
  if (entry[1] == 0 || entry[1] >= kSpriteXLimit) return shown;
  for (int row = 0; row < kTallSpriteRows; ++row) {
    // The line that shows this row, as the renderer finds it: lines wrap at 8 bits.
    const uint8_t ly = static_cast<uint8_t>(entry[0] - kSpriteYOffset + row);
    if (ly >= kScreenHeight) continue;
    const uint8_t lcdc = lines.lcdc[ly];
    const bool tall = (lcdc & kLcdcTallSprites) != 0;
    const int rows = tall ? kTallSpriteRows : kSmallSpriteRows;
    if ((lcdc & kSpritesDrawn) != kSpritesDrawn || row >= rows) continue;
    const int drawn_row = (entry[3] & kSpriteFlipY) ? rows - 1 - row : row;
    const int tile = (tall ? shown.first_tile : entry[2]) + drawn_row / render::kTilePixels;
    shown.tiles |= static_cast<uint8_t>(1 << (tile - shown.first_tile));
  }
  return shown;
}

}  // namespace vantor
