#include "video/tile_sheet.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/bus/io_registers.h"
#include "core/machine.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::kTilePixels;

constexpr int kSheetRows = kTileCount / kSheetColumns;
constexpr int kLeftMargin = 32;
constexpr int kTopMargin = 16;
constexpr int kCellWidth = kSheetTileSize + 2 * kSheetOutline;
constexpr int kCellHeight = kCellWidth + kSheetMarkHeight + 1;

constexpr int kDigitScale = 2;
constexpr int kDigitHeight = kDigitRows * kDigitScale;

int label_width(int number) { return number_width(number, kDigitScale); }

void draw_label(TileSheet& sheet, int x, int y, int number) {
  draw_number(sheet, x, y, number, kDigitScale, kSheetLabel);
}

void draw_labels(TileSheet& sheet) {
  const int label_top = (kTopMargin - kDigitHeight) / 2;
  for (int column = 0; column < kSheetColumns; ++column) {
    const int cell_left = kLeftMargin + column * kCellWidth;
    draw_label(sheet, cell_left + (kCellWidth - label_width(column)) / 2, label_top, column);
  }
  for (int row = 0; row < kSheetRows; ++row) {
    const int first_tile = row * kSheetColumns;
    const int top = tile_sheet_origin(first_tile).y + (kSheetTileSize - kDigitHeight) / 2;
    draw_label(sheet, kLeftMargin - kDigitScale * 2 - label_width(first_tile), top, first_tile);
  }
}

// Colour number n in shade n.
constexpr uint8_t kShadesAsStored = 0xE4;

void draw_tile(const Machine& machine, const ColorTables& colors, int tile, uint8_t shade_register, TileSheet& sheet) {
  const render::PairInk ink(
      render::make_ink(render::tile_colours(colors, tile), render::decode_shades(shade_register)));
  const SheetPoint origin = tile_sheet_origin(tile);
  for (int row = 0; row < kTilePixels; ++row) {
    std::array<uint32_t, kTilePixels> pixels{};
    ink.draw_tile_row(render::tile_row(colors, machine.mem.vram.data(), tile, row), pixels.data());
    for (int x = 0; x < kTilePixels; ++x) {
      sheet.fill(origin.x + x * kSheetScale, origin.y + row * kSheetScale, kSheetScale, kSheetScale,
                 pixels[x] & render::kColourBits);
    }
  }
}

void draw_outline(int tile, TileSheet& sheet) {
  const SheetPoint origin = tile_sheet_origin(tile);
  const int left = origin.x - kSheetOutline;
  const int top = origin.y - kSheetOutline;
  const int side = kSheetTileSize + 2 * kSheetOutline;
  sheet.fill(left, top, side, kSheetOutline, kSheetChecksumOutline);
  sheet.fill(left, origin.y + kSheetTileSize, side, kSheetOutline, kSheetChecksumOutline);
  sheet.fill(left, origin.y, kSheetOutline, kSheetTileSize, kSheetChecksumOutline);
  sheet.fill(origin.x + kSheetTileSize, origin.y, kSheetOutline, kSheetTileSize, kSheetChecksumOutline);
}

void draw_shown_mark(int tile, TileSheet& sheet) {
  const SheetPoint origin = tile_sheet_origin(tile);
  sheet.fill(origin.x, origin.y + kSheetTileSize + kSheetOutline, kSheetTileSize, kSheetMarkHeight, kSheetShownMark);
}

}  // namespace

SheetPoint tile_sheet_origin(int tile) {
  return {kLeftMargin + (tile % kSheetColumns) * kCellWidth + kSheetOutline,
          kTopMargin + (tile / kSheetColumns) * kCellHeight + kSheetOutline};
}

TileSheet draw_tile_sheet(const Machine& machine, const ColorTables& colors, const TileSet& shown, SheetShades shades) {
  TileSheet sheet(kLeftMargin + kSheetColumns * kCellWidth, kTopMargin + kSheetRows * kCellHeight, kSheetBackground);
  draw_labels(sheet);
  const uint8_t shade_register = shades == SheetShades::kByBgp ? machine.mem.io[kBgp] : kShadesAsStored;
  for (int tile = 0; tile < kTileCount; ++tile) {
    draw_tile(machine, colors, tile, shade_register, sheet);
    if (crc_tile_selected(colors, tile)) draw_outline(tile, sheet);
    if (shown.test(tile)) draw_shown_mark(tile, sheet);
  }
  return sheet;
}

}  // namespace vantor
