#include "frontend/picture/picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantor {
namespace {

// A picture whose pixel (x, y) is the colour 0xRRGGBB given.
void SetPixel(PictureRgb& rgb, int x, int y, uint32_t colour) {
  uint8_t* pixel = rgb.data() + (y * kScreenWidth + x) * 3;
  pixel[0] = static_cast<uint8_t>(colour >> 16);
  pixel[1] = static_cast<uint8_t>(colour >> 8);
  pixel[2] = static_cast<uint8_t>(colour);
}

TEST(Picture, BlackUntilTheFirstFrame) {
  Picture picture;
  auto rgb = std::make_unique<PictureRgb>();
  rgb->fill(0x55);
  picture.CopyRgb(*rgb);
  for (uint8_t byte : *rgb) ASSERT_EQ(byte, 0);
}

TEST(Picture, PixelsComeBackOpaqueAndTheBytesRedGreenBlue) {
  auto frame = std::make_unique<PictureRgb>();
  frame->fill(0);
  SetPixel(*frame, 0, 0, 0x000008);
  SetPixel(*frame, 2, 1, 0x123456);
  SetPixel(*frame, 159, 143, 0x008FA7);
  Picture picture;
  picture.Store(*frame);

  EXPECT_EQ(picture.Pixel(0, 0), 0xFF000008u);
  EXPECT_EQ(picture.Pixel(2, 1), 0xFF123456u);
  EXPECT_EQ(picture.Pixel(159, 143), 0xFF008FA7u);
  auto rgb = std::make_unique<PictureRgb>();
  picture.CopyRgb(*rgb);
  EXPECT_EQ(*rgb, *frame);
}

TEST(Picture, StoringTheSamePictureAgainIsNoChange) {
  auto frame = std::make_unique<PictureRgb>();
  frame->fill(0xAA);
  Picture picture;
  EXPECT_TRUE(picture.Store(*frame));
  EXPECT_FALSE(picture.Store(*frame));
  SetPixel(*frame, 159, 143, 0xAAAAAB);  // the last pixel
  EXPECT_TRUE(picture.Store(*frame));
  EXPECT_EQ(picture.Pixel(159, 143), 0xFFAAAAABu);
}

TEST(Picture, ABlackFirstFrameIsNoChange) {
  auto frame = std::make_unique<PictureRgb>();
  frame->fill(0);
  Picture picture;
  EXPECT_FALSE(picture.Store(*frame)) << "the picture is black until the first frame";
}

}  // namespace
}  // namespace vantor
