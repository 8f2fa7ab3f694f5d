#include "frontend/picture_scaler.h"

#include <cstring>

namespace vantor {

namespace {

constexpr int kBytesPerPixel = 3;
constexpr size_t kSourceRowBytes = static_cast<size_t>(kScreenWidth) * kBytesPerPixel;

// The first target row at or below the point where source row falls when
// the picture is height rows high.
int FirstTargetRow(int source_row, int height) {
  return static_cast<int>((static_cast<int64_t>(source_row) * height + kScreenHeight - 1) / kScreenHeight);
}

int SourceRow(int target_row, int height) {
  return static_cast<int>(static_cast<int64_t>(target_row) * kScreenHeight / height);
}

}  // namespace

std::vector<RowSpan> ChangedRows(const PictureRgb& before, const PictureRgb& after) {
  std::vector<RowSpan> changed;
  for (int row = 0; row < kScreenHeight; ++row) {
    const size_t offset = row * kSourceRowBytes;
    if (std::memcmp(before.data() + offset, after.data() + offset, kSourceRowBytes) == 0) continue;
    if (!changed.empty() && changed.back().end == row) {
      changed.back().end = row + 1;
    } else {
      changed.push_back({row, row + 1});
    }
  }
  return changed;
}

RowSpan ScaledRows(RowSpan source, int height) {
  return {FirstTargetRow(source.first, height), FirstTargetRow(source.end, height)};
}

bool PictureScaler::Resize(int width, int height) {
  if (width == m_width && height == m_height) return false;
  m_width = width;
  m_height = height;
  m_scaled.resize(static_cast<size_t>(width) * height * kBytesPerPixel);
  m_sourceColumns.resize(width);
  for (int x = 0; x < width; ++x) {
    m_sourceColumns[x] = static_cast<int>(static_cast<int64_t>(x) * kScreenWidth / width) * kBytesPerPixel;
  }
  return true;
}

const std::vector<uint8_t>& PictureScaler::Scale(const PictureRgb& picture, int width, int height) {
  if (Resize(width, height)) {
    ScaleRows(picture, {0, kScreenHeight});
  } else {
    for (const RowSpan& rows : ChangedRows(m_source, picture)) ScaleRows(picture, rows);
  }
  m_source = picture;
  return m_scaled;
}

void PictureScaler::ScaleRows(const PictureRgb& picture, RowSpan source) {
  const size_t row_bytes = static_cast<size_t>(m_width) * kBytesPerPixel;
  const RowSpan target = ScaledRows(source, m_height);
  int previous_source_row = -1;
  for (int y = target.first; y < target.end; ++y) {
    const int source_row = SourceRow(y, m_height);
    uint8_t* out = m_scaled.data() + row_bytes * y;
    // Rows that come from the same source row are copies of the first one.
    if (source_row == previous_source_row) {
      std::memcpy(out, out - row_bytes, row_bytes);
      continue;
    }
    previous_source_row = source_row;
    const uint8_t* in = picture.data() + source_row * kSourceRowBytes;
    for (int x = 0; x < m_width; ++x, out += kBytesPerPixel) std::memcpy(out, in + m_sourceColumns[x], kBytesPerPixel);
  }
}

}  // namespace vantor
