// Which of the 384 tiles the picture uses, judged from the registers, maps
// and OAM as the last frame left them and the LCDC each of its lines was
// drawn with, and a short text of them for people.
#pragma once

#include <bitset>
#include <string>

#include "video/color_tables.h"
#include "video/frame_lines.h"

namespace vantor {

struct Machine;

using TileSet = std::bitset<kTileCount>;

// With the LCD on: the background map entries that fall on the screen at
// the current scroll (when the background is on), the window map entries
// the window covers from WX and WY (when it is on), and the sprite tiles
// the lines of the frame drew (see sprite_shown). Other registers changed in
// the middle of a frame count as the frame ended with them.
TileSet tiles_shown(const Machine& machine, const FrameLines& lines);

// Runs of tiles in rising order, "0-45, 128-140, 200", or "none".
std::string describe_tiles(const TileSet& tiles);

}  // namespace vantor
