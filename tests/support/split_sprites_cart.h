// A cartridge that shows its sprites on the top of the screen only, as games
// do above a status bar: it switches them off with LCDC bit 1 when line 72
// begins and on again in V-blank, so that each frame ends with them off.
#pragma once

#include <cstdint>
#include <vector>

namespace vantor::test {

// Sprite 0 (tile 1) crosses lines 10-17 and is drawn; sprite 1 (tile 2)
// crosses lines 100-107, where sprites are off. Both are at screen x 20 and
// colour 3 all over; the background is tile 0, blank.
inline constexpr int kShownSpriteLine = 10;
inline constexpr int kHiddenSpriteLine = 100;
inline constexpr int kSplitSpriteX = 20;

// A 32 KiB image without a mapper, titled SPLIT.
std::vector<uint8_t> make_split_sprites_cart();

}  // namespace vantor::test
