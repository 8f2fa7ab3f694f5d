#include "video/player_colours.h"

namespace vantor {

void colorize_with_player_colours(ColorTables& tables, const Palette& background, const Palette& obj0,
                                  const Palette& obj1) {
  tables.color_palettes[0] = background;
  const Palette* sprites[kSpritePaletteRegisters] = {&obj0, &obj1};
  for (int palette_register = 0; palette_register < kSpritePaletteRegisters; ++palette_register) {
    // Sprites without a rule take their tile's palette, the background's.
    if (*sprites[palette_register] == background) continue;
    const int palette = kPlayerSpritePalettes[palette_register];
    tables.color_palettes[palette] = *sprites[palette_register];
    for (int tile = 0; tile < kSpriteTileCount; ++tile) {
      set_sprite_palette(tables, tile, palette_register, static_cast<uint8_t>(palette));
    }
  }
}

}  // namespace vantor
