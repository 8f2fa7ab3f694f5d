#include "video/colouring_rule.h"

namespace vantor {

namespace {

constexpr int kCellPixels = 8;

// A background or window tile's screen rule is the one of the cell that
// holds its middle, when that lies on the screen.
bool screen_cell_ruled(const ColorTables& tables, const TilePlace& place) {
  const int x = place.x + kCellPixels / 2;
  const int y = place.y + kCellPixels / 2;
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
  return tables.screen_palette[(y / kCellPixels) * kScreenColumns + x / kCellPixels] != kNoRule;
}

}  // namespace

ColouringRule colouring_rule(const ColorTables& tables, const TilePlace& place) {
  if (place.layer == ScreenLayer::sprite) {
    if (tables.sprite_palette[place.palette_register][place.tile] != kNoRule) return ColouringRule::sprite;
  } else if (screen_cell_ruled(tables, place)) {
    return ColouringRule::screen_cell;
  }
  if (!tables.data_rules.empty() && tables.data_rules.find(place.data) != kNoRule) return ColouringRule::tile_data;
  if (tables.tile_rule_custom[place.tile] < kCustomTileCount || tables.tile_rule_palette[place.tile] != 0) {
    return ColouringRule::tile_number;
  }
  return ColouringRule::none;
}

}  // namespace vantor
