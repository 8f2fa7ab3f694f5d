#include "video/screen_map.h"

#include "video/screen_inspect.h"

namespace vantor {

namespace {

void draw_picture(const VideoSnapshot& snapshot, RgbCanvas& canvas) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      canvas.fill(x * kMapScale, y * kMapScale, kMapScale, kMapScale, snapshot.picture[y * kScreenWidth + x]);
    }
  }
}

void draw_grid(RgbCanvas& canvas) {
  for (int x = 0; x < canvas.width; x += kMapCellSize) canvas.fill(x, 0, 1, canvas.height, kMapGrid);
  for (int y = 0; y < canvas.height; y += kMapCellSize) canvas.fill(0, y, canvas.width, 1, kMapGrid);
}

// The number on a dark box in the cell's top left corner, readable over any picture.
void draw_cell_number(RgbCanvas& canvas, int column, int row, int tile) {
  const int left = column * kMapCellSize + 1;
  const int top = row * kMapCellSize + 1;
  canvas.fill(left, top, number_width(tile, 1) + 2, kDigitRows + 2, kMapLabelBackground);
  draw_number(canvas, left + 1, top + 1, tile, 1, kMapLabel);
}

}  // namespace

RgbCanvas draw_screen_map(const VideoSnapshot& snapshot) {
  RgbCanvas canvas(kScreenWidth * kMapScale, kScreenHeight * kMapScale, 0);
  draw_picture(snapshot, canvas);
  draw_grid(canvas);
  const ScreenTiles tiles = screen_tiles(snapshot);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int tile = tiles[row * kScreenColumns + column];
      if (tile != kNoTile) draw_cell_number(canvas, column, row, tile);
    }
  }
  return canvas;
}

}  // namespace vantor
