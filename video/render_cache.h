// What the renderer keeps from line to line and frame to frame rather than
// work out again on every line: the ink of each background palette and the
// sprites of every line. Each entry remembers what it was built from and is
// built again when asked for something else, so nothing has to announce a
// change and any machine may be drawn with any cache. Whoever renders a
// machine owns one (the console keeps its own), so drawing a line depends on
// nothing but its arguments.
#pragma once

#include <array>
#include <cstdint>

#include "core/lcd/lcd_state.h"
#include "video/color_tables.h"
#include "video/lcd_layout.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace render {

// The ink of one background palette: games change BGP and scripts their
// palettes seldom.
struct InkSlot {
  Palette colours{};
  Shades shades{};
  bool built = false;
  QuadInk quads;
};

// The sprites of every line, found in one pass over OAM rather than by a
// search of all 40 entries on each line, kept with the OAM and the sprite
// height they were found for: games rewrite OAM once a frame at most.
struct SpriteLines {
  std::array<uint8_t, kOamEntries * kOamEntryBytes> oam{};
  int sprite_rows = 0;                           // 0: nothing found yet
  std::array<uint64_t, kFrameHeight> entries{};  // bit e set: entry e crosses the line
};

}  // namespace render

struct RenderCache {
  static constexpr int kInkSlots = 16;
  std::array<render::InkSlot, kInkSlots> ink_slots{};
  render::SpriteLines sprite_lines{};
};

}  // namespace vantor
