#include "frontend/picture/picture_scaler.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace vantor {
namespace {

// Every source pixel distinct: red is its column, green its row.
std::unique_ptr<PictureRgb> numbered_picture() {
  auto picture = std::make_unique<PictureRgb>();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t* pixel = picture->data() + (y * kScreenWidth + x) * 3;
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[2] = 0x5A;
    }
  }
  return picture;
}

struct Sample {
  int x, y;                // in the scaled picture
  int source_x, source_y;  // the source pixel it must show
};

TEST(PictureScaler, EachPixelShowsTheSourcePixelItFallsOn) {
  const auto picture = numbered_picture();
  PictureScaler scaler;
  const struct {
    int width, height;
    std::vector<Sample> samples;
  } cases[] = {
      {160, 144, {{0, 0, 0, 0}, {159, 143, 159, 143}, {77, 31, 77, 31}}},
      {480, 432, {{0, 0, 0, 0}, {2, 2, 0, 0}, {3, 5, 1, 1}, {479, 431, 159, 143}}},
      {200, 150, {{199, 149, 159, 143}, {100, 75, 80, 72}}},  // not a whole multiple
      {80, 72, {{1, 1, 2, 2}, {79, 71, 158, 142}}},           // smaller than the picture
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t>& scaled = scaler.Scale(*picture, c.width, c.height);
    ASSERT_EQ(scaled.size(), static_cast<size_t>(c.width * c.height));
    for (const Sample& s : c.samples) {
      const uint32_t shown = 0xFF000000u | uint32_t(s.source_x) << 16 | uint32_t(s.source_y) << 8 | 0x5Au;
      EXPECT_EQ(scaled[s.y * c.width + s.x], shown) << c.width << "x" << c.height << " at " << s.x << "," << s.y;
    }
  }
}

// Green is the source row in the numbered picture.
int SourceRowShown(const std::vector<uint32_t>& scaled, int width, int y) { return scaled[y * width] >> 8 & 0xFF; }

TEST(PictureScaler, ScaledRowsAreTheRowsShowingEachSourceRow) {
  const auto picture = numbered_picture();
  for (const int height : {144, 150, 288, 432, 100, 72}) {
    PictureScaler scaler;
    const std::vector<uint32_t>& scaled = scaler.Scale(*picture, 160, height);
    int next = 0;  // the rows of consecutive source rows follow each other without gap
    for (int row = 0; row < kScreenHeight; ++row) {
      const RowSpan rows = ScaledRows({row, row + 1}, height);
      ASSERT_EQ(rows.first, next) << "height " << height << ", source row " << row;
      for (int y = rows.first; y < rows.end; ++y) {
        EXPECT_EQ(SourceRowShown(scaled, 160, y), row) << "height " << height << ", row " << y;
      }
      next = rows.end;
    }
    EXPECT_EQ(next, height);
    EXPECT_EQ(ScaledRows({0, kScreenHeight}, height), (RowSpan{0, height}));
  }
}

TEST(PictureScaler, ChangedRowsAreFoundInRuns) {
  const auto before = numbered_picture();
  const struct {
    std::vector<int> rows_changed;
    std::vector<RowSpan> runs;
  } cases[] = {
      {{}, {}},
      {{0}, {{0, 1}}},
      {{143}, {{143, 144}}},
      {{3, 4, 7}, {{3, 5}, {7, 8}}},
      {{0, 1, 2, 142, 143}, {{0, 3}, {142, 144}}},
  };
  for (const auto& c : cases) {
    PictureRgb after = *before;
    // The last byte of each row: a change anywhere in the row counts.
    for (int row : c.rows_changed) after[(row + 1) * kScreenWidth * 3 - 1] ^= 1;
    EXPECT_EQ(ChangedRows(*before, after), c.runs) << c.rows_changed.size() << " rows changed";
  }
}

// A scaler that has shown one picture shows the next exactly as a new one
// would, though it scales again only the rows that changed.
TEST(PictureScaler, ANewPictureOfTheSameSizeIsShownWhole) {
  const auto first = numbered_picture();
  PictureRgb second = *first;
  for (int x = 0; x < kScreenWidth; ++x) second[(5 * kScreenWidth + x) * 3] = 0xEE;  // all of row 5
  second[(70 * kScreenWidth + 3) * 3 + 2] = 0x11;                                    // one pixel of row 70
  second[kScreenPixels * 3 - 1] = 0x22;                                              // the last pixel
  for (const auto& [width, height] : {std::pair{160, 144}, {480, 432}, {200, 150}, {80, 72}}) {
    PictureScaler scaler;
    scaler.Scale(*first, width, height);
    const std::vector<uint32_t> updated = scaler.Scale(second, width, height);
    PictureScaler fresh;
    EXPECT_EQ(updated, fresh.Scale(second, width, height)) << width << "x" << height;
    EXPECT_EQ(scaler.Scale(*first, width, height), fresh.Scale(*first, width, height))
        << width << "x" << height << ", back to the first picture";
  }
}

}  // namespace
}  // namespace vantor
