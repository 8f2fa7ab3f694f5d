// Which rule of the colorization script gives a tile its colours where the
// picture shows it: the one question the scene finder's coverage asks, kept
// beside the tables so that every kind of rule answers it in one place.
#pragma once

#include "video/color_tables.h"
#include "video/tiles_shown.h"

namespace vantor {

enum class ColouringRule {
  none,          // the default colours: palette 0 and the tile's own pixels
  tile_palette,  // addtilerule gave the tile a palette
  custom_tile,   // settile replaced its pixels
};

ColouringRule colouring_rule(const ColorTables& tables, const TilePlace& place);

}  // namespace vantor
