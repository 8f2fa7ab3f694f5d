#include "frontend/picture_scaler.h"

#include <cstring>

namespace vantor {

namespace {

constexpr int kBytesPerPixel = 3;

}  // namespace

void PictureScaler::PrepareColumns(int width) {
  if (width == m_width) return;
  m_width = width;
  m_sourceColumns.resize(width);
  for (int x = 0; x < width; ++x) {
    m_sourceColumns[x] = static_cast<int>(static_cast<int64_t>(x) * kScreenWidth / width) * kBytesPerPixel;
  }
}

const std::vector<uint8_t>& PictureScaler::Scale(const PictureRgb& picture, int width, int height) {
  PrepareColumns(width);
  const size_t row_bytes = static_cast<size_t>(width) * kBytesPerPixel;
  m_scaled.resize(row_bytes * height);
  int previous_source_row = -1;
  for (int y = 0; y < height; ++y) {
    const int source_row = static_cast<int>(static_cast<int64_t>(y) * kScreenHeight / height);
    uint8_t* out = m_scaled.data() + row_bytes * y;
    // Rows that come from the same source row are copies of the first one.
    if (source_row == previous_source_row) {
      std::memcpy(out, out - row_bytes, row_bytes);
      continue;
    }
    previous_source_row = source_row;
    const uint8_t* in = picture.data() + static_cast<size_t>(source_row) * kScreenWidth * kBytesPerPixel;
    for (int x = 0; x < width; ++x, out += kBytesPerPixel) std::memcpy(out, in + m_sourceColumns[x], kBytesPerPixel);
  }
  return m_scaled;
}

}  // namespace vantor
