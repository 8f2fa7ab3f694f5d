#include "video/colouring_rule.h"

namespace vantor {

ColouringRule colouring_rule(const ColorTables& tables, const TilePlace& place) {
  if (tables.tile_custom[place.tile] < kCustomTileCount) return ColouringRule::custom_tile;
  if (tables.tile_palette[place.tile] != 0) return ColouringRule::tile_palette;
  return ColouringRule::none;
}

}  // namespace vantor
