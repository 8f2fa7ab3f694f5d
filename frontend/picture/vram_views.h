// What the video-memory views show, apart from the toolkit's drawing: the
// tiles and maps as pixels coloured the way the screen colours them now,
// and the texts that hovering and clicking give a script author.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "video/lcd_layout.h"
#include "video/screen_inspect.h"
#include "video/video_snapshot.h"

namespace vantor {

inline constexpr int kTilePixelsPerSide = 8;
inline constexpr int kMapPixelsPerSide = kMapWidth * kTilePixelsPerSide;

// An image of 0xRRGGBB words, rows from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  uint32_t PixelAt(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Draws the tile (0-383) at (left, top) of the image, each pixel scale x
// scale: through its custom tile when it has one, in its script palette, the
// colour numbers turned into shades by BGP as the background draws them.
void DrawTile(const VideoSnapshot& snapshot, int tile, RgbImage& image, int left, int top, int scale);

// The whole 32 x 32 tile map (the background's or the window's, by LCDC) as
// 256 x 256 pixels, the tiles numbered under LCDC's addressing.
enum class TileMap { background, window };
RgbImage DrawTileMap(const VideoSnapshot& snapshot, TileMap map);

// The part of the map the screen shows, as up to four rectangles in map
// pixels (the background's view wraps around the map's edges); none for a
// layer switched off or a window placed off the screen.
struct MapRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const MapRect&) const = default;
};
std::vector<MapRect> VisibleMapArea(const VideoSnapshot& snapshot, TileMap map);

// "137 (+9)": the tile as a script can write it, with the '+' form for
// tiles 128 and up; "5" below.
std::string TileNumberText(int tile);

// Everything the Tiles view says of a tile: number, palette, custom tile,
// scene-checksum membership and times on screen.
std::string DescribeTile(const VideoSnapshot& snapshot, int tile, int times_on_screen);

// The line a script needs to keep the tile's present palette for the tile's
// number; tile_data_rule_line gives the one for its picture.
std::string AddTileRuleLine(const VideoSnapshot& snapshot, int tile);

// What the Screen view says of a cell of a whole map.
std::string DescribeMapCell(const VideoSnapshot& snapshot, TileMap map, int column, int row);

// What the Screen view says of the pixel at (x, y).
std::string DescribeScreenPoint(const ScreenPoint& point, int x, int y);

// The script palettes that some tile is drawn with in this scene, rising.
std::vector<int> PalettesInUse(const ColorTables& colors);

}  // namespace vantor
