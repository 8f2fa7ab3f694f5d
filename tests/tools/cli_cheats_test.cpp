// vantor-cli --cheat and --gif: codes in force from the first frame, codes
// refused with their reason, and a clip of the frames run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using test::run_cli;
using test::shell_quote;

class CliCheats : public ::testing::Test {
 protected:
  // Sets BGP from an immediate (ld a, 0x00 at 0x0100) and then, for ever,
  // from 0xC000: a blank screen white, unless a cheat changes either.
  void SetUp() override {
    test::RomSpec spec;
    spec.code = {0x3E, 0x00, 0xE0, 0x47, 0xFA, 0x00, 0xC0, 0xE0, 0x47, 0x18, 0xF9};
    test::write_file(dir.file("shade.gb"), test::make_rom(spec));
    rom = shell_quote(dir.file("shade.gb"));
  }

  // The red of the picture's first pixel after the run with the options.
  int FirstPixelAfter(const std::string& options) {
    const test::CliResult result =
        run_cli("--no-battery --frames 3 --screenshot " + shell_quote(dir.file("shot.png")) + " " + options + rom);
    EXPECT_EQ(result.status, 0) << result.err;
    return test::read_png(dir.file("shot.png")).at(0, 0)[0];
  }

  test::TempDir dir;
  std::string rom;
};

TEST_F(CliCheats, GameGenieAndGameSharkCodesApplyFromTheFirstFrame) {
  const int white = FirstPixelAfter("");
  EXPECT_GT(white, 200);
  // The immediate patched to 0xFF where the ROM holds 0x00, and a HALT that
  // never wakes in place of the loop.
  EXPECT_LT(FirstPixelAfter("--cheat FF1-01F-E0A --cheat 761-04F "), 64);
  // A compare byte the ROM does not hold there: the immediate stays.
  EXPECT_GT(FirstPixelAfter("--cheat FF1-01F-E0B --cheat 761-04F "), 200);
  // 0xFF written to 0xC000 every frame.
  EXPECT_LT(FirstPixelAfter("--cheat 01ff00c0 "), 64);
}

TEST_F(CliCheats, ACodeThatCannotBeUsedStopsTheRunWithItsReason) {
  const test::CliResult result = run_cli("--no-battery --cheat 0A1-B97 " + rom);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cheat 0A1-B97 refused: a Game Genie code patches the ROM (0000-7FFF)"), std::string::npos)
      << result.err;
}

TEST_F(CliCheats, GifWritesTheFramesRunAndSaysWhyItCannot) {
  const test::CliResult written =
      run_cli("--no-battery --frames 120 --gif " + shell_quote(dir.file("clip.gif")) + " " + rom);
  EXPECT_EQ(written.status, 0) << written.err;
  const std::vector<uint8_t> clip = test::read_file(dir.file("clip.gif"));
  EXPECT_EQ(std::string(clip.begin(), clip.begin() + std::min<size_t>(clip.size(), 6)), "GIF89a");
  const test::CliResult refused = run_cli("--no-battery --gif " + shell_quote(dir.file("none/clip.gif")) + " " + rom);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("No such file or directory"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace vantor
