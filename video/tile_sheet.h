// A sheet of all 384 tiles as the colorization tables draw them now, for
// script authors: 16 to a row at three times their size, numbered in the
// margins, the scene-checksum tiles outlined and the tiles on screen marked.
#pragma once

#include <cstdint>
#include <vector>

#include "video/color_tables.h"
#include "video/png_file.h"
#include "video/rgb_canvas.h"
#include "video/tiles_shown.h"

namespace vantor {

struct Machine;

inline constexpr int kSheetColumns = 16;
inline constexpr int kSheetScale = 3;
inline constexpr int kSheetTileSize = 8 * kSheetScale;
inline constexpr uint32_t kSheetBackground = 0x303030;
inline constexpr uint32_t kSheetLabel = 0xF0F0F0;
inline constexpr uint32_t kSheetChecksumOutline = 0xFF3030;  // tiles the scene checksum covers
inline constexpr uint32_t kSheetShownMark = 0x30B0FF;        // tiles the last frame showed

struct SheetPoint {
  int x;
  int y;
};

using TileSheet = RgbCanvas;

// Where the tile's drawing starts. The checksum outline is the ring
// kSheetOutline pixels wide around the drawing, the shown mark a bar
// kSheetMarkHeight pixels high under that ring.
SheetPoint tile_sheet_origin(int tile);
inline constexpr int kSheetOutline = 2;
inline constexpr int kSheetMarkHeight = 3;

// How colour numbers become shades on the sheet: as the screen draws
// background tiles, through BGP, or as the tile stores them, colour number n
// in shade n, so that a blank tile looks blank in a scene BGP darkens.
enum class SheetShades { kByBgp, kAsStored };

// Every tile of the machine's video RAM drawn through the colour tables:
// colour number n in the colour of its palette for the shade `shades` gives
// n, through its custom tile when it has one. The left margin gives the
// number of each row's first tile, the top margin the column, 0-15.
TileSheet draw_tile_sheet(const Machine& machine, const ColorTables& colors, const TileSet& shown,
                          SheetShades shades = SheetShades::kByBgp);

}  // namespace vantor
