#include "frontend/picture/vram_views.h"

#include <algorithm>

namespace vantor {

namespace {

constexpr int kFirstSignedAreaTile = 128;
constexpr int kVisibleWindowColumns = kScreenWidth + kWindowXOffset;

int MapOffset(const VideoSnapshot& snapshot, TileMap map) {
  const uint8_t high_bit = map == TileMap::background ? kLcdcBackgroundMapHigh : kLcdcWindowMapHigh;
  return (snapshot.lcdc & high_bit) ? kMapHigh : kMapLow;
}

// The one to four pieces of a screen-sized view that starts at (x, y) of
// the map and wraps around its edges.
void AddWrapped(std::vector<MapRect>& rects, int x, int y, int width, int height) {
  const int right_part = std::max(0, x + width - kMapPixelsPerSide);
  const int bottom_part = std::max(0, y + height - kMapPixelsPerSide);
  const int left_width = width - right_part;
  const int top_height = height - bottom_part;
  rects.push_back({x, y, left_width, top_height});
  if (right_part > 0) rects.push_back({0, y, right_part, top_height});
  if (bottom_part > 0) rects.push_back({x, 0, left_width, bottom_part});
  if (right_part > 0 && bottom_part > 0) rects.push_back({0, 0, right_part, bottom_part});
}

}  // namespace

void DrawTile(const VideoSnapshot& snapshot, int tile, RgbImage& image, int left, int top, int scale) {
  const TilePixels pixels = tile_pixels(snapshot, tile);
  for (int row = 0; row < kTilePixelsPerSide; ++row) {
    for (int column = 0; column < kTilePixelsPerSide; ++column) {
      for (int dy = 0; dy < scale; ++dy) {
        uint32_t* line = &image.pixels[static_cast<size_t>(top + row * scale + dy) * image.width];
        std::fill_n(line + left + column * scale, scale, pixels[row * kTilePixelsPerSide + column]);
      }
    }
  }
}

RgbImage DrawTileMap(const VideoSnapshot& snapshot, TileMap map) {
  RgbImage image(kMapPixelsPerSide, kMapPixelsPerSide);
  const int offset = MapOffset(snapshot, map);
  for (int row = 0; row < kMapWidth; ++row) {
    for (int column = 0; column < kMapWidth; ++column) {
      const int tile = map_tile_index(snapshot.vram[offset + row * kMapWidth + column], snapshot.lcdc);
      DrawTile(snapshot, tile, image, column * kTilePixelsPerSide, row * kTilePixelsPerSide, 1);
    }
  }
  return image;
}

std::vector<MapRect> VisibleMapArea(const VideoSnapshot& snapshot, TileMap map) {
  std::vector<MapRect> rects;
  if (!(snapshot.lcdc & kLcdcDisplayOn)) return rects;
  if (map == TileMap::background) {
    if (snapshot.lcdc & kLcdcBackgroundOn) AddWrapped(rects, snapshot.scx, snapshot.scy, kScreenWidth, kScreenHeight);
    return rects;
  }
  const bool shown = (snapshot.lcdc & kLcdcWindowOn) && (snapshot.lcdc & kLcdcBackgroundOn) &&
                     snapshot.wx < kVisibleWindowColumns && snapshot.wy < kScreenHeight;
  if (!shown) return rects;
  // A window placed left of the edge (WX below 7) shows from further in.
  const int hidden_columns = std::max(0, kWindowXOffset - snapshot.wx);
  const int screen_left = std::max(0, snapshot.wx - kWindowXOffset);
  rects.push_back({hidden_columns, 0, kScreenWidth - screen_left, kScreenHeight - snapshot.wy});
  return rects;
}

std::string TileNumberText(int tile) {
  if (tile < kFirstSignedAreaTile) return std::to_string(tile);
  return std::to_string(tile) + " (+" + std::to_string(tile - kFirstSignedAreaTile) + ")";
}

std::string DescribeTile(const VideoSnapshot& snapshot, int tile, int times_on_screen) {
  const ColorTables& colors = snapshot.colors;
  const uint16_t custom = colors.tile_custom[tile];
  std::string text = "Tile " + TileNumberText(tile) + ": palette " + std::to_string(colors.tile_palette[tile]);
  text += custom < kCustomTileCount ? ", custom tile " + std::to_string(custom) : ", no custom tile";
  text += crc_tile_selected(colors, tile) ? ", in crc_tiles" : ", not in crc_tiles";
  text += ", on screen " + std::to_string(times_on_screen) + (times_on_screen == 1 ? " time" : " times");
  return text + ", data " + tile_data_text(snapshot, tile);
}

std::string AddTileRuleLine(const VideoSnapshot& snapshot, int tile) {
  return "addtilerule " + std::to_string(tile) + ", " + std::to_string(snapshot.colors.tile_palette[tile]);
}

std::string DescribeMapCell(const VideoSnapshot& snapshot, TileMap map, int column, int row) {
  const int tile = map_tile_index(snapshot.vram[MapOffset(snapshot, map) + row * kMapWidth + column], snapshot.lcdc);
  return std::string(map == TileMap::background ? "Background" : "Window") + " map (" + std::to_string(column) + ", " +
         std::to_string(row) + "): tile " + TileNumberText(tile) + ", palette " +
         std::to_string(snapshot.colors.tile_palette[tile]);
}

std::string DescribeScreenPoint(const ScreenPoint& point, int x, int y) {
  std::string text = "(" + std::to_string(x) + ", " + std::to_string(y) + "): ";
  if (point.tile == kNoTile) return text + "nothing drawn";
  text += "tile " + TileNumberText(point.tile) + ", ";
  switch (point.layer) {
    case ScreenLayer::background: text += "background"; break;
    case ScreenLayer::window: text += "window"; break;
    case ScreenLayer::sprite: text += "sprite " + std::to_string(point.sprite); break;
  }
  return text + ", palette " + std::to_string(point.palette);
}

std::vector<int> PalettesInUse(const ColorTables& colors) {
  std::array<bool, kPaletteCount> used{};
  for (const uint8_t palette : colors.tile_palette) used[palette] = true;
  const auto rules_use = [&used](const auto& rules) {
    for (const int16_t palette : rules) {
      if (palette != kNoRule) used[palette] = true;
    }
  };
  for (const auto& rules : colors.sprite_palette) rules_use(rules);
  rules_use(colors.screen_palette);
  std::vector<int> palettes;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    if (used[palette]) palettes.push_back(palette);
  }
  return palettes;
}

}  // namespace vantor
