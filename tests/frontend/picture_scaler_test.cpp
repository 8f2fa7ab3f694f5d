#include "frontend/picture_scaler.h"

#include <gtest/gtest.h>

#include <memory>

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
  int x, y;                  // in the scaled picture
  int source_x, source_y;    // the source pixel it must show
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
    const std::vector<uint8_t>& scaled = scaler.Scale(*picture, c.width, c.height);
    ASSERT_EQ(scaled.size(), static_cast<size_t>(c.width * c.height * 3));
    for (const Sample& s : c.samples) {
      const uint8_t* pixel = scaled.data() + (s.y * c.width + s.x) * 3;
      EXPECT_EQ(pixel[0], s.source_x) << c.width << "x" << c.height << " at " << s.x << "," << s.y;
      EXPECT_EQ(pixel[1], s.source_y) << c.width << "x" << c.height << " at " << s.x << "," << s.y;
      EXPECT_EQ(pixel[2], 0x5A);
    }
  }
}

}  // namespace
}  // namespace vantor
