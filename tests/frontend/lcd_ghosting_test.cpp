#include "frontend/picture/lcd_ghosting.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantor {
namespace {

std::unique_ptr<PictureRgb> filled(uint8_t byte) {
  auto picture = std::make_unique<PictureRgb>();
  picture->fill(byte);
  return picture;
}

// A sprite shown every other frame looks half bright, as on the DMG's slow
// LCD; a picture that stays shows as it is.
TEST(LcdGhosting, EachFrameShowsHalfwayToTheOneBefore) {
  LcdGhosting ghosting;
  const auto dark = filled(0x10);
  const auto light = filled(0xF1);
  auto shown = filled(0);
  ghosting.Blend(*dark, *shown);
  EXPECT_EQ((*shown)[0], 0x10);
  ghosting.Blend(*light, *shown);
  EXPECT_EQ((*shown)[100], 0x81);
  ghosting.Blend(*dark, *shown);
  EXPECT_EQ((*shown)[200], 0x81);
  ghosting.Blend(*dark, *shown);
  EXPECT_EQ((*shown)[300], 0x10);
  // In place, as the emulation thread blends its picture.
  auto frame = filled(0xF1);
  ghosting.Blend(*frame, *frame);
  EXPECT_EQ((*frame)[400], 0x81);
  ghosting.Reset();
  ghosting.Blend(*dark, *shown);
  EXPECT_EQ((*shown)[500], 0x10);
}

}  // namespace
}  // namespace vantor
