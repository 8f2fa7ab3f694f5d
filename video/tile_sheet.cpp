#include "video/tile_sheet.h"

#include <algorithm>
#include <array>
#include <string>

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

// Digits of three by five pixels, drawn twice as large; bit 14 is the top
// left pixel, rows of three bits from the top.
constexpr std::array<uint16_t, 10> kDigits = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001,
    0b111'101'111'101'111, 0b111'101'111'001'111,
};
constexpr int kDigitColumns = 3;
constexpr int kDigitRows = 5;
constexpr int kDigitScale = 2;
constexpr int kDigitAdvance = (kDigitColumns + 1) * kDigitScale;
constexpr int kDigitHeight = kDigitRows * kDigitScale;

// Colour number n shows colour n of the palette.
constexpr render::Shades kShadesAsNumbered = {0, 1, 2, 3};

void fill(TileSheet& sheet, int x, int y, int width, int height, uint32_t colour) {
  const uint8_t bytes[kRgbBytesPerPixel] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                            static_cast<uint8_t>(colour)};
  for (int row = y; row < y + height; ++row) {
    uint8_t* pixel = sheet.rgb.data() + (static_cast<size_t>(row) * sheet.width + x) * kRgbBytesPerPixel;
    for (int column = 0; column < width; ++column, pixel += kRgbBytesPerPixel) {
      std::copy(bytes, bytes + kRgbBytesPerPixel, pixel);
    }
  }
}

void draw_digit(TileSheet& sheet, int x, int y, int digit) {
  for (int row = 0; row < kDigitRows; ++row) {
    for (int column = 0; column < kDigitColumns; ++column) {
      const int bit = (kDigitRows - row) * kDigitColumns - 1 - column;
      if ((kDigits[digit] >> bit) & 1) {
        fill(sheet, x + column * kDigitScale, y + row * kDigitScale, kDigitScale, kDigitScale, kSheetLabel);
      }
    }
  }
}

int label_width(int number) { return static_cast<int>(std::to_string(number).size()) * kDigitAdvance - kDigitScale; }

void draw_number(TileSheet& sheet, int x, int y, int number) {
  for (char digit : std::to_string(number)) {
    draw_digit(sheet, x, y, digit - '0');
    x += kDigitAdvance;
  }
}

void draw_labels(TileSheet& sheet) {
  const int label_top = (kTopMargin - kDigitHeight) / 2;
  for (int column = 0; column < kSheetColumns; ++column) {
    const int cell_left = kLeftMargin + column * kCellWidth;
    draw_number(sheet, cell_left + (kCellWidth - label_width(column)) / 2, label_top, column);
  }
  for (int row = 0; row < kSheetRows; ++row) {
    const int first_tile = row * kSheetColumns;
    const int top = tile_sheet_origin(first_tile).y + (kSheetTileSize - kDigitHeight) / 2;
    draw_number(sheet, kLeftMargin - kDigitScale * 2 - label_width(first_tile), top, first_tile);
  }
}

void draw_tile(const Machine& machine, const ColorTables& colors, int tile, TileSheet& sheet) {
  const render::PairInk ink(render::make_ink(render::tile_colours(colors, tile), kShadesAsNumbered));
  const SheetPoint origin = tile_sheet_origin(tile);
  for (int row = 0; row < kTilePixels; ++row) {
    std::array<uint32_t, kTilePixels> pixels{};
    ink.draw_tile_row(render::tile_row(colors, machine.vram.data(), tile, row), pixels.data());
    for (int x = 0; x < kTilePixels; ++x) {
      fill(sheet, origin.x + x * kSheetScale, origin.y + row * kSheetScale, kSheetScale, kSheetScale,
           pixels[x] & render::kColourBits);
    }
  }
}

void draw_outline(int tile, TileSheet& sheet) {
  const SheetPoint origin = tile_sheet_origin(tile);
  const int left = origin.x - kSheetOutline;
  const int top = origin.y - kSheetOutline;
  const int side = kSheetTileSize + 2 * kSheetOutline;
  fill(sheet, left, top, side, kSheetOutline, kSheetChecksumOutline);
  fill(sheet, left, origin.y + kSheetTileSize, side, kSheetOutline, kSheetChecksumOutline);
  fill(sheet, left, origin.y, kSheetOutline, kSheetTileSize, kSheetChecksumOutline);
  fill(sheet, origin.x + kSheetTileSize, origin.y, kSheetOutline, kSheetTileSize, kSheetChecksumOutline);
}

void draw_shown_mark(int tile, TileSheet& sheet) {
  const SheetPoint origin = tile_sheet_origin(tile);
  fill(sheet, origin.x, origin.y + kSheetTileSize + kSheetOutline, kSheetTileSize, kSheetMarkHeight, kSheetShownMark);
}

}  // namespace

SheetPoint tile_sheet_origin(int tile) {
  return {kLeftMargin + (tile % kSheetColumns) * kCellWidth + kSheetOutline,
          kTopMargin + (tile / kSheetColumns) * kCellHeight + kSheetOutline};
}

TileSheet draw_tile_sheet(const Machine& machine, const ColorTables& colors, const TileSet& shown) {
  TileSheet sheet;
  sheet.width = kLeftMargin + kSheetColumns * kCellWidth;
  sheet.height = kTopMargin + kSheetRows * kCellHeight;
  sheet.rgb.resize(static_cast<size_t>(sheet.width) * sheet.height * kRgbBytesPerPixel);
  fill(sheet, 0, 0, sheet.width, sheet.height, kSheetBackground);
  draw_labels(sheet);
  for (int tile = 0; tile < kTileCount; ++tile) {
    draw_tile(machine, colors, tile, sheet);
    if (crc_tile_selected(colors, tile)) draw_outline(tile, sheet);
    if (shown.test(tile)) draw_shown_mark(tile, sheet);
  }
  return sheet;
}

}  // namespace vantor
