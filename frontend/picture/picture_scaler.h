// Scales the picture to the size it is shown at, nearest neighbour, once per
// frame: painting then only copies pixels, and the display server is never
// asked to scale (which it does slowly, and smoothly). Most frames change
// only part of the screen (a sprite moves, a line of text appears), so only
// the rows that changed are scaled again, and only they need repainting.
#pragma once

#include <cstdint>
#include <vector>

#include "video/frame_rgb.h"

namespace vantor {

// Rows first to end - 1 of a picture.
struct RowSpan {
  int first;
  int end;
  bool operator==(const RowSpan&) const = default;
};

// The runs of rows in which after differs from before, top to bottom.
std::vector<RowSpan> ChangedRows(const PictureRgb& before, const PictureRgb& after);

// The rows of the picture scaled to height that show the source rows of
// source; none (first == end) when scaling down leaves them out.
RowSpan ScaledRows(RowSpan source, int height);

class PictureScaler {
 public:
  // The picture at width x height, rows from the top, each pixel taken from
  // the source pixel it falls on, as 0xFFRRGGBB words: the form the window's
  // drawing library paints without converting. Width and height above 0.
  const std::vector<uint32_t>& Scale(const PictureRgb& picture, int width, int height);

 private:
  // Whether the size is new; the scaled picture is then made again whole.
  bool Resize(int width, int height);
  void ScaleRows(const PictureRgb& picture, RowSpan source);

  std::vector<uint32_t> m_scaled;
  std::vector<int> m_sourceColumns;  // the source column of each target column
  int m_width = 0;
  int m_height = 0;
  // The picture m_scaled shows.
  PictureRgb m_source{};
};

}  // namespace vantor
