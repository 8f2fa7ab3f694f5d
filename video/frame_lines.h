// What each line of the last frame was drawn with, as far as the video-memory
// views need it. Games switch layers on and off between lines (sprites off
// under a status bar), so the registers as the frame ends tell only of its
// last lines. Noted line by line as the frame is drawn, without allocating.
#pragma once

#include <array>
#include <cstdint>

#include "core/lcd/lcd_state.h"

namespace vantor {

struct FrameLines {
  // LCDC as each line was drawn with; 0, the LCD off, for a line not drawn
  // since power-on.
  std::array<uint8_t, kScreenHeight> lcdc{};

  bool operator==(const FrameLines&) const = default;
};

// Notes in lines what line ly is drawn with, as it is drawn. Inline: the
// render hook calls it for every line.
inline void note_line(FrameLines& lines, uint8_t ly, uint8_t lcdc) {
  if (ly < kScreenHeight) lines.lcdc[ly] = lcdc;
}

// The tiles of one sprite that the frame drew: those of its rows on lines
// drawn with the LCD and sprites on, at the height LCDC gave each line, for
// a sprite whose X puts it on the screen.
struct SpriteShown {
  int first_tile = 0;  // the sprite's tile number with bit 0 cleared
  uint8_t tiles = 0;   // bit 0: first_tile drawn, bit 1: first_tile + 1

  bool on_screen() const { return tiles != 0; }
  // Calls visit(tile) for each tile drawn, the lower first.
  template <typename Visit>
  void for_each_tile(Visit visit) const {
    for (int half = 0; half < 2; ++half) {
      if ((tiles >> half) & 1) visit(first_tile + half);
    }
  }
};

// entry: the four OAM bytes of the sprite (Y, X, tile, attributes).
SpriteShown sprite_shown(const uint8_t* entry, const FrameLines& lines);

}  // namespace vantor
