// Saving the picture as a PNG file.
#include "video/screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/machine.h"
#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

// A distinct colour for every screen pixel, opaque marks on some, and junk
// in the scratch columns that must not reach the file.
std::unique_ptr<Machine> machine_with_picture() {
  auto m = std::make_unique<Machine>();
  // Rows lie one after another, so pixel (column, y) is at y * kFrameWidth + column, the formula
  // the loop below fills by.
  m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameHeight * kFrameWidth);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int column = 0; column < kFrameWidth; ++column) {
      const int x = column - kScreenLeft;
      const bool visible = x >= 0 && x < kScreenWidth;
      // Red holds x, green y and blue their XOR, so a shifted pixel or a swapped channel shows up.
      // Pixel (3, 5) gives 0x030506, stored as 0xFF030506 because 3 divides by 3; the top byte
      // must not alter the RGB read back.
      const uint32_t colour = static_cast<uint32_t>(x << 16 | y << 8 | ((x ^ y) & 0xFF));
      m->unsaved.frame_buffer[y * kFrameWidth + column] = visible ? colour | (x % 3 == 0 ? 0xFF000000 : 0) : 0xFFFFFFFF;
    }
  }
  return m;
}

TEST(Screenshot, WritesTheVisiblePictureAsRgb) {
  TempDir dir;
  auto m = machine_with_picture();
  std::string error;
  ASSERT_TRUE(write_screenshot(*m, dir.file("shot.png").string(), error)) << error;
  const RgbPicture picture = read_png(dir.file("shot.png"));
  ASSERT_EQ(picture.width, static_cast<uint32_t>(kScreenWidth));
  ASSERT_EQ(picture.height, static_cast<uint32_t>(kFrameHeight));
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t* rgb = picture.at(x, y);
      ASSERT_EQ(rgb[0], x) << x << "," << y;
      ASSERT_EQ(rgb[1], y) << x << "," << y;
      ASSERT_EQ(rgb[2], (x ^ y) & 0xFF) << x << "," << y;
    }
  }
}

TEST(Screenshot, UnwritablePathIsReportedWithItsReason) {
  TempDir dir;
  auto m = machine_with_picture();
  // The directory "missing" is never created, so opening the file fails whatever rights the user
  // has.
  const std::string path = dir.file("missing").string() + "/shot.png";
  std::string error;
  EXPECT_FALSE(write_screenshot(*m, path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(Screenshot, FullDeviceIsAFailureNotASuccess) {
  // On Linux this device opens normally but refuses written data for lack of space. Buffered
  // output may report that only when flushed or closed, so a successful open proves nothing.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  auto m = machine_with_picture();
  std::string error;
  EXPECT_FALSE(write_screenshot(*m, "/dev/full", error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  // Cleaning up after a failed write must not delete a device node.
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST(Screenshot, NothingDrawnYetIsAnError) {
  TempDir dir;
  Machine m;
  std::string error;
  EXPECT_FALSE(write_screenshot(m, dir.file("shot.png").string(), error));
  EXPECT_FALSE(error.empty());
  // A refused screenshot must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("shot.png")));
}

}  // namespace
}  // namespace vantor::test
