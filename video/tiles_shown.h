// Which of the 384 tiles the picture uses, judged from the registers, maps
// and OAM as the last frame left them and from what its lines were drawn
// with, and a short text of them for people.
#pragma once

#include <bitset>
#include <functional>
#include <string>

#include "video/color_tables.h"
#include "video/frame_lines.h"
#include "video/screen_inspect.h"
#include "video/video_snapshot.h"

namespace vantor {

struct Machine;

using TileSet = std::bitset<kTileCount>;

// One tile where the picture shows it: a background or window map cell on
// the screen, or one tile of a sprite. x and y are the screen position of
// its top left pixel, negative or past the edges for a tile the screen shows
// only part of (for a sprite, its top left corner, 8 lower for the second
// tile of one that is tall as the frame ends).
struct TilePlace {
  int tile = 0;  // 0-383, the script's numbering
  ScreenLayer layer = ScreenLayer::background;
  int x = 0;
  int y = 0;
  const uint8_t* data = nullptr;  // the tile's 16 bytes in video RAM
  int palette_register = 0;       // a sprite's: 0 for OBP0, 1 for OBP1
};

// With the LCD on, every place tiles_shown counts, each once: the background
// map cells that fall on the screen at the current scroll (when the
// background is on), the window's cells from WX and WY (when it is on), and
// the sprite tiles the lines of the frame drew (see sprite_shown).
void visit_tiles_shown(const Machine& machine, const FrameLines& lines,
                       const std::function<void(const TilePlace&)>& visit);
// The same for the frame a snapshot was taken of.
void visit_tiles_shown(const VideoSnapshot& snapshot, const std::function<void(const TilePlace&)>& visit);

// The tiles of those places. Other registers changed in the middle of a
// frame count as the frame ended with them.
TileSet tiles_shown(const Machine& machine, const FrameLines& lines);

// Runs of tiles in rising order, "0-45, 128-140, 200", or "none".
std::string describe_tiles(const TileSet& tiles);

}  // namespace vantor
