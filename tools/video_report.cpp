#include "tools/video_report.h"

#include <cstdio>

#include "video/screen_inspect.h"

namespace vantor::cli {

std::string screen_tiles_text(const VideoSnapshot& snapshot) {
  const ScreenTiles tiles = screen_tiles(snapshot);
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int tile = tiles[row * kScreenColumns + column];
      char cell[8];
      std::snprintf(cell, sizeof cell, column == 0 ? "%3s" : " %3s",
                    tile == kNoTile ? "-" : std::to_string(tile).c_str());
      text += cell;
    }
    text += '\n';
  }
  return text;
}

std::string sprites_text(const VideoSnapshot& snapshot) {
  std::string text;
  for (const SpriteEntry& sprite : sprite_entries(snapshot)) {
    if (!sprite.on_screen) continue;
    char line[96];
    std::snprintf(line, sizeof line, "sprite %d: x %d, y %d, tile %d, flags 0x%02x, OBP%d\n", sprite.index, sprite.x,
                  sprite.y, sprite.tile, sprite.flags, sprite.palette_register);
    text += line;
  }
  return text;
}

}  // namespace vantor::cli
