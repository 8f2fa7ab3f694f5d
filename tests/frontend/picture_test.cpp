#include "frontend/picture/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/machine.h"

namespace vantor {
namespace {

TEST(Picture, BlackUntilTheFirstFrame) {
  Picture picture;
  std::array<uint8_t, kScreenPixels * 3> rgb;
  rgb.fill(0x55);
  picture.CopyRgb(rgb);
  for (uint8_t byte : rgb) ASSERT_EQ(byte, 0);
}

TEST(Picture, CopiesTheVisibleColumnsWithAlphaSet) {
  // Every pixel of the frame buffer is distinct: its row and column.
  std::vector<uint32_t> frame(kFrameWidth * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) frame[y * kFrameWidth + x] = static_cast<uint32_t>(y << 8 | x);
  }
  Picture picture;
  picture.Store(frame.data());

  EXPECT_EQ(picture.Pixel(0, 0), 0xFF000008u);
  EXPECT_EQ(picture.Pixel(159, 0), 0xFF0000A7u);
  EXPECT_EQ(picture.Pixel(0, 143), 0xFF008F08u);
  EXPECT_EQ(picture.Pixel(159, 143), 0xFF008FA7u);
}

TEST(Picture, RgbBytesAreRedGreenBlue) {
  std::vector<uint32_t> frame(kFrameWidth * kFrameHeight, 0);
  frame[kFrameWidth + kScreenLeft + 2] = 0x00123456;  // pixel (2, 1)
  Picture picture;
  picture.Store(frame.data());

  std::array<uint8_t, kScreenPixels * 3> rgb;
  picture.CopyRgb(rgb);
  const size_t at = (1 * kScreenWidth + 2) * 3;
  EXPECT_EQ(rgb[at], 0x12);
  EXPECT_EQ(rgb[at + 1], 0x34);
  EXPECT_EQ(rgb[at + 2], 0x56);
}

TEST(Picture, StoringTheSamePictureAgainIsNoChange) {
  std::vector<uint32_t> frame(kFrameWidth * kFrameHeight, 0x00AABBCC);
  Picture picture;
  EXPECT_TRUE(picture.Store(frame.data()));
  EXPECT_FALSE(picture.Store(frame.data()));
  frame[(kScreenHeight - 1) * kFrameWidth + kScreenLeft + kScreenWidth - 1] = 0x00AABBCD;  // the last visible pixel
  EXPECT_TRUE(picture.Store(frame.data()));
  EXPECT_EQ(picture.Pixel(159, 143), 0xFFAABBCDu);
  frame[0] = 0;  // left of the visible columns
  EXPECT_FALSE(picture.Store(frame.data())) << "only the visible pixels count";
}

TEST(Picture, ABlackFirstFrameIsNoChange) {
  const std::vector<uint32_t> frame(kFrameWidth * kFrameHeight, 0);
  Picture picture;
  EXPECT_FALSE(picture.Store(frame.data())) << "the picture is black until the first frame";
}

}  // namespace
}  // namespace vantor
