// Answers about the picture of a video snapshot for script authors: which
// tile, layer and palette make each pixel, the tile grid of the screen, the
// sprite table and how often each tile is on screen. Sprites are judged by
// the LCDC each line was drawn with, everything else from the registers as
// the frame ended, so a game that scrolls or moves the window in the middle
// of a frame (a status bar by LYC, say) is shown as if it had not.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "video/video_snapshot.h"

namespace vantor {

enum class ScreenLayer { background, window, sprite };

inline constexpr int kNoTile = -1;

struct ScreenPoint {
  int tile = kNoTile;  // 0-383, the script's numbering; kNoTile where no layer draws
  ScreenLayer layer = ScreenLayer::background;
  int sprite = -1;  // OAM index, or -1 when the pixel is not a sprite's
  int palette = 0;  // the script palette of that tile
};

// The pixel at (x, y) of the 160 x 144 picture: the front sprite on top
// (the lowest OAM index among those not transparent there), then the window,
// then a behind-background sprite where the background has colour 0 or is
// off, then the background. A switched-off LCD shows no tile.
ScreenPoint screen_point(const VideoSnapshot& snapshot, int x, int y);

using ScreenTiles = std::array<int, kScreenColumns * kScreenRows>;

// The background or window tile that covers most of each 8 x 8 cell of the
// screen (the one under its centre), row by row; kNoTile where neither is
// drawn. Sprites are left out: they do not sit on the grid.
ScreenTiles screen_tiles(const VideoSnapshot& snapshot);

struct SpriteEntry {
  int index = 0;  // 0-39
  int x = 0;      // as OAM holds them: the screen position plus 8 and 16
  int y = 0;
  int tile = 0;  // the first tile, 0-255, as OAM holds it
  int flags = 0;
  int palette_register = 0;  // 0 = OBP0, 1 = OBP1
  bool on_screen = false;    // drawn: some of it within the picture, on lines with the LCD and sprites on
};

std::array<SpriteEntry, 40> sprite_entries(const VideoSnapshot& snapshot);

// The tile (0-383) as the background draws it now, the colours of its 8 x 8
// pixels as 0xRRGGBB, rows from the top: through its custom tile when it
// has one, in its script palette, the colour numbers turned into shades by
// BGP.
using TilePixels = std::array<uint32_t, 64>;
TilePixels tile_pixels(const VideoSnapshot& snapshot, int tile);

// The tile's own 16 bytes in video memory, whatever custom tile replaces
// them, in the hex form a script writes tile data in, a group of four
// digits per row: "3838 4444 4444 7c7c 4444 4444 4444 0000".
std::string tile_data_text(const VideoSnapshot& snapshot, int tile);

// The script line that gives the tile's picture, wherever the game puts it,
// the palette the tile has now: addtiledatarule "3838 4444 ...", 2.
std::string tile_data_rule_line(const VideoSnapshot& snapshot, int tile);

// The shade (0-3) that a palette register (BGP, OBP0 or OBP1) gives the
// colour number (0-3).
int register_shade(uint8_t palette_register, int colour_number);

// How many times each tile is on screen: once per background map cell that
// shows at least one pixel outside the window, once per window cell shown,
// and once per sprite tile drawn (two for a tall sprite shown whole).
std::array<int, kTileCount> tile_use_counts(const VideoSnapshot& snapshot);

}  // namespace vantor
