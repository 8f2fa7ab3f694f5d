#include "frontend/files/state_thumbnail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor {
namespace {

TEST(StateThumbnail, BesideTheStateAtHalfSizeEachPixelTheMeanOfFour) {
  test::TempDir dir;
  auto shown = std::make_unique<PictureRgb>();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t* rgb = shown->data() + (y * kScreenWidth + x) * 3;
      rgb[0] = static_cast<uint8_t>(x);
      rgb[1] = static_cast<uint8_t>(y);
      rgb[2] = (x + y) % 2 == 0 ? 0 : 200;
    }
  }
  const std::string state = dir.file("game.st3").string();
  EXPECT_EQ(ThumbnailPath(state), state + ".png");
  ASSERT_TRUE(SaveThumbnail(*shown, state));
  const test::RgbPicture small = test::read_png(dir.file("game.st3.png"));
  ASSERT_EQ(small.width, 80u);
  ASSERT_EQ(small.height, 72u);
  // Pixel (10, 5) covers x 20-21 and y 10-11.
  EXPECT_EQ(small.at(10, 5)[0], 21);  // (20 + 21 + 20 + 21 + 2) / 4
  EXPECT_EQ(small.at(10, 5)[1], 11);
  EXPECT_EQ(small.at(10, 5)[2], 100);
  // Anything but a regular file in its place is refused.
  std::filesystem::create_directory(dir.file("other.st0.png"));
  EXPECT_FALSE(SaveThumbnail(*shown, dir.file("other.st0").string()));
}

}  // namespace
}  // namespace vantor
