// Which rule of the colorization script gives a tile its colours where the
// picture shows it: the one question the scene finder's coverage asks, kept
// beside the tables so that every kind of rule answers it in one place.
#pragma once

#include "video/color_tables.h"
#include "video/tiles_shown.h"

namespace vantor {

// In the order in which they win.
enum class ColouringRule {
  screen_cell,  // addscreenrule, for the background and window
  sprite,       // addspriterule, for sprites
  tile_data,    // addtiledatarule or settiledatatile: the tile's picture
  tile_number,  // addtilerule with a palette other than 0, or settile
  none,         // the default colours: palette 0 and the tile's own pixels
};

ColouringRule colouring_rule(const ColorTables& tables, const TilePlace& place);

}  // namespace vantor
