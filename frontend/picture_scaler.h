// Scales the picture to the size it is shown at, nearest neighbour, once per
// frame: painting then only copies pixels, and the display server is never
// asked to scale (which it does slowly, and smoothly).
#pragma once

#include <cstdint>
#include <vector>

#include "video/frame_rgb.h"

namespace vantor {

class PictureScaler {
 public:
  // RGB bytes of the picture at width x height, rows from the top, each
  // pixel taken from the source pixel it falls on. Width and height above 0.
  const std::vector<uint8_t>& Scale(const PictureRgb& picture, int width, int height);

 private:
  void PrepareColumns(int width);

  std::vector<uint8_t> m_scaled;
  std::vector<int> m_sourceColumns;  // byte offset in a source row of each target column
  int m_width = 0;
};

}  // namespace vantor
