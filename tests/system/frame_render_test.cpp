// Whole frames: skipped frames leave the picture alone, and a real ROM's
// screen matches its golden image pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/machine.h"
#include "support/game_boy_fixture.h"
#include "support/png_reader.h"
#include "support/test_support.h"
#include "system/game_boy.h"
#include "video/color_tables.h"
#include "video/screenshot.h"

namespace vantor::test {
namespace {

constexpr uint32_t kSentinel = 0x12345678;
constexpr uint32_t kOpaqueMark = 0xFF000000;

uint32_t frame_pixel(const Machine& m, int x, int y) {
  return m.unsaved.frame_buffer[y * kFrameWidth + kScreenLeft + x];
}

TEST(FrameRender, SkippedFrameLeavesTheBufferAloneAndADrawnOneFillsIt) {
  TempDir dir;
  RomSpec spin;
  spin.code = {0x18, 0xFE};  // JR -2
  auto game_boy = game_boy_with_rom(dir, spin);
  Machine* m = &game_boy->machine;
  std::fill_n(m->mem.vram.begin(), kTileBytes, 0xFF);  // tile 0: colour 3 everywhere
  m->mem.io[kBgp] = 0xE4;
  run_frame(*game_boy, false);  // the first frame after loading starts at line 1
  std::fill_n(m->unsaved.frame_buffer.get(), kFrameHeight * kFrameWidth, kSentinel);
  run_frame(*game_boy, false);
  const uint32_t* buffer = m->unsaved.frame_buffer.get();
  EXPECT_EQ(std::count(buffer, buffer + kFrameHeight * kFrameWidth, kSentinel), kFrameHeight * kFrameWidth);
  run_frame(*game_boy, true);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(frame_pixel(*m, x, y), default_palette[3] | kOpaqueMark) << x << "," << y;
    }
  }
}

// cpu_instrs.gb shows its results screen long before this frame.
constexpr int kGoldenFrame = 4000;

TEST(FrameRender, CpuInstrsResultsScreenMatchesItsGolden) {
  VANTOR_REQUIRE_TESTROM(rom, "blargg/cpu_instrs.gb");
  const auto golden_path = std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/video/golden/cpu_instrs_4000.png";
  const RgbPicture golden = read_png(golden_path);
  ASSERT_EQ(golden.width, static_cast<uint32_t>(kScreenWidth)) << "cannot read " << golden_path;
  ASSERT_EQ(golden.height, static_cast<uint32_t>(kFrameHeight));
  auto game_boy = std::make_unique<GameBoy>();
  const Machine* m = &game_boy->machine;
  ASSERT_TRUE(load_rom(*game_boy, rom));
  for (int frame = 0; frame < kGoldenFrame; ++frame) run_frame(*game_boy, true);

  int mismatches = 0;
  std::string first;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint32_t pixel = frame_pixel(*m, x, y);
      const uint8_t* expected = golden.at(x, y);
      const uint32_t expected_colour = static_cast<uint32_t>(expected[0] << 16 | expected[1] << 8 | expected[2]);
      if ((pixel & 0xFFFFFF) == expected_colour) continue;
      if (mismatches++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  if (mismatches != 0) {
    const auto actual = std::filesystem::temp_directory_path() / "cpu_instrs_4000.actual.png";
    std::string error;
    write_screenshot(*m, actual.string(), error);
    ADD_FAILURE() << mismatches << " pixels differ from " << golden_path << ", the first at " << first
                  << "; this frame is in " << actual;
  }
}

}  // namespace
}  // namespace vantor::test
