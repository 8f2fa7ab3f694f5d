// vantor-cli --screenshot: the picture after the last frame, or a clear
// failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

// A ROM that fills tile 0 with colour 3 and then spins, leaving the LCD on
// with the power-on BGP 0xFC, so every screen pixel shows the darkest green.
std::string dark_screen_rom(const TempDir& dir) {
  RomSpec spec;
  spec.code = {
      0x21, 0x00, 0x80,  // LD HL, 0x8000
      0x3E, 0xFF,        // LD A, 0xFF
      0x06, 0x10,        // LD B, 16
      0x22,              // loop: LD (HL+), A
      0x05,              // DEC B
      0x20, 0xFC,        // JR NZ, loop
      0x18, 0xFE,        // JR -2
  };
  write_file(dir.file("dark.gb"), make_rom(spec));
  return dir.file("dark.gb").string();
}

TEST(CliScreenshot, WritesThePictureOfTheLastFrame) {
  TempDir dir;
  const std::string rom = dark_screen_rom(dir);
  const auto png = dir.file("shot.png");
  const CliResult run = run_cli("--frames 3 --screenshot " + shell_quote(png) + " " + shell_quote(rom));
  ASSERT_EQ(run.status, 0) << run.err;
  const RgbPicture picture = read_png(png);
  ASSERT_EQ(picture.width, 160u);
  ASSERT_EQ(picture.height, 144u);
  const uint8_t darkest[3] = {0x28, 0x44, 0x40};
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      ASSERT_TRUE(std::equal(darkest, darkest + 3, picture.at(x, y))) << x << "," << y;
    }
  }
}

TEST(CliScreenshot, UnwritableFileFailsWithAMessage) {
  TempDir dir;
  const std::string rom = dark_screen_rom(dir);
  const std::string png = dir.file("missing").string() + "/shot.png";
  const CliResult run = run_cli("--frames 1 --screenshot " + shell_quote(png) + " " + shell_quote(rom));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write " + png), std::string::npos) << run.err;
}

TEST(CliScreenshot, EmptyFileNameIsAUsageError) {
  TempDir dir;
  const CliResult run = run_cli("--screenshot '' " + shell_quote(dark_screen_rom(dir)));
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace vantor::test
