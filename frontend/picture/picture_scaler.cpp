#include "frontend/picture/picture_scaler.h"

#include <array>
#include <cstring>

#include "frontend/picture/picture.h"

namespace vantor {

namespace {

constexpr int kSourceBytesPerPixel = 3;
constexpr size_t kSourceRowBytes = static_cast<size_t>(kScreenWidth) * kSourceBytesPerPixel;

using SourceRowWords = std::array<uint32_t, kScreenWidth>;

SourceRowWords RowWords(const PictureRgb& picture, int row) {
  SourceRowWords words;
  const uint8_t* rgb = picture.data() + row * kSourceRowBytes;
  for (uint32_t& word : words) {
    word = OpaqueWord(rgb);
    rgb += kSourceBytesPerPixel;
  }
  return words;
}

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
  m_scaled.resize(static_cast<size_t>(width) * height);
  m_sourceColumns.resize(width);
  for (int x = 0; x < width; ++x) m_sourceColumns[x] = static_cast<int>(static_cast<int64_t>(x) * kScreenWidth / width);
  return true;
}

const std::vector<uint32_t>& PictureScaler::Scale(const PictureRgb& picture, int width, int height) {
  if (Resize(width, height)) {
    ScaleRows(picture, {0, kScreenHeight});
  } else {
    for (const RowSpan& rows : ChangedRows(m_source, picture)) ScaleRows(picture, rows);
  }
  m_source = picture;
  return m_scaled;
}

void PictureScaler::ScaleRows(const PictureRgb& picture, RowSpan source) {
  const size_t width = static_cast<size_t>(m_width);
  const RowSpan target = ScaledRows(source, m_height);
  int previous_source_row = -1;
  for (int y = target.first; y < target.end; ++y) {
    const int source_row = SourceRow(y, m_height);
    uint32_t* out = m_scaled.data() + width * y;
    // Rows that come from the same source row are copies of the first one.
    if (source_row == previous_source_row) {
      std::memcpy(out, out - width, width * sizeof(uint32_t));
      continue;
    }
    previous_source_row = source_row;
    const SourceRowWords in = RowWords(picture, source_row);
    for (size_t x = 0; x < width; ++x) out[x] = in[m_sourceColumns[x]];
  }
}

}  // namespace vantor
