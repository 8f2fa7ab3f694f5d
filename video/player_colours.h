// A game without a colorization script drawn in colours of the player's
// choosing, through the same tables and rules a script fills: palette 0
// for the background and window, and a sprite rule on every tile for each
// palette register whose colours differ from the background's.
#pragma once

#include "video/color_tables.h"

namespace vantor {

// The palettes the player's sprite colours take, for OBP0 and OBP1.
inline constexpr int kPlayerSpritePalettes[kSpritePaletteRegisters] = {1, 2};

// On tables as colorize_reset leaves them. With all three the default
// palette the tables stay exactly so, as every game without a script has
// always been drawn.
void colorize_with_player_colours(ColorTables& tables, const Palette& background, const Palette& obj0,
                                  const Palette& obj1);

}  // namespace vantor
