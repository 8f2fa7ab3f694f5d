// Clips written as animated GIFs: the timing at the game's rate, the frames
// that only store what changed, and what a minute of the demo costs.
#include "video/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/timing.h"
#include "support/test_support.h"
#include "system/console.h"

namespace vantor::test {
namespace {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = 0;
  int transparent = NO_TRANSPARENT_COLOR;
};

// Every frame of the file, with where it is drawn and how long it lasts.
std::vector<GifFrame> read_gif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, kScreenWidth);
  EXPECT_EQ(gif->SHeight, kScreenHeight);
  std::vector<GifFrame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    frames.push_back({desc.Left, desc.Top, desc.Width, desc.Height, control.DelayTime, control.TransparentColor});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

int total_delay(const std::vector<GifFrame>& frames) {
  int total = 0;
  for (const GifFrame& frame : frames) total += frame.delay;
  return total;
}

int hundredths(int frames) { return static_cast<int>(std::lround(frames * 100.0 / kFramesPerSecond)); }

std::unique_ptr<PictureRgb> filled(uint8_t shade) {
  auto picture = std::make_unique<PictureRgb>();
  picture->fill(shade);
  return picture;
}

void write_gif(const std::filesystem::path& path, const std::function<void(GifWriter&)>& frames) {
  GifWriter gif;
  std::string error;
  ASSERT_EQ(gif.open(path.string(), false, error), GifWriter::OpenResult::kOpened) << error;
  frames(gif);
  ASSERT_TRUE(gif.close(error)) << error;
}

// A sprite flickered on every other frame, as games do, changes the picture
// at every frame: the clip still lasts as long as the frames did, and no
// frame lasts less than players can show.
TEST(GifWriter, KeepsTheGamesRateWithNoFrameShorterThanTwoHundredths) {
  TempDir dir;
  const auto dark = filled(0x20);
  const auto light = filled(0xE0);
  constexpr int kFrames = 600;
  write_gif(dir.file("flicker.gif"), [&](GifWriter& gif) {
    for (int frame = 0; frame < kFrames; ++frame) ASSERT_TRUE(gif.add(frame % 2 == 0 ? *dark : *light));
    EXPECT_EQ(gif.frames(), kFrames);
  });
  const std::vector<GifFrame> frames = read_gif(dir.file("flicker.gif"));
  ASSERT_GT(frames.size(), 100u);
  EXPECT_NEAR(total_delay(frames), hundredths(kFrames), 2);
  for (const GifFrame& frame : frames) EXPECT_GE(frame.delay, 2);
}

TEST(GifWriter, RepeatedPicturesMakeOneFrameAndChangesStoreOnlyTheirPixels) {
  TempDir dir;
  const auto still = filled(0x80);
  auto moved = filled(0x80);
  (*moved)[(10 * kScreenWidth + 20) * 3] = 0x00;  // the red of pixel (20, 10)
  (*moved)[(12 * kScreenWidth + 25) * 3 + 2] = 0xFF;
  write_gif(dir.file("still.gif"), [&](GifWriter& gif) {
    gif.add(*still, 100);
    for (int frame = 0; frame < 50; ++frame) gif.add(*moved);
  });
  const std::vector<GifFrame> frames = read_gif(dir.file("still.gif"));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].width, kScreenWidth);
  EXPECT_EQ(frames[0].delay, hundredths(100));
  EXPECT_EQ(frames[1].left, 20);
  EXPECT_EQ(frames[1].top, 10);
  EXPECT_EQ(frames[1].width, 6);
  EXPECT_EQ(frames[1].height, 3);
  EXPECT_EQ(frames[1].transparent, 0);
  EXPECT_EQ(frames[1].delay, hundredths(150) - hundredths(100));
}

TEST(GifWriter, APictureOfMoreColoursThanAFrameHoldsIsStillWritten) {
  TempDir dir;
  auto rainbow = std::make_unique<PictureRgb>();
  for (size_t i = 0; i < rainbow->size(); ++i) (*rainbow)[i] = static_cast<uint8_t>(i * 7 + i / 480);
  write_gif(dir.file("rainbow.gif"), [&](GifWriter& gif) {
    EXPECT_TRUE(gif.add(*filled(0)));
    EXPECT_TRUE(gif.add(*rainbow, 10));
  });
  EXPECT_EQ(read_gif(dir.file("rainbow.gif")).size(), 2u);
}

TEST(GifWriter, ANewClipNeverReplacesAFileAndSaysWhyItCannotBeMade) {
  TempDir dir;
  write_file(dir.file("taken.gif"), {1, 2, 3});
  GifWriter gif;
  std::string error;
  EXPECT_EQ(gif.open(dir.file("taken.gif").string(), true, error), GifWriter::OpenResult::kExists);
  EXPECT_EQ(read_file(dir.file("taken.gif")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(gif.open(dir.file("no/such/folder.gif").string(), true, error), GifWriter::OpenResult::kFailed);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(gif.add(*filled(0)));
}

// The player walks about the demo's playfield while the ball and the ghost
// bounce and the clock counts: a minute of that, frame by frame.
TEST(GifWriter, AMinuteOfTheDemoStaysUnderTenMegabytes) {
  TempDir dir;
  Console console;
  ASSERT_TRUE(console.load_rom(std::string(VANTOR_SOURCE_DIR) + "/examples/vantor-demo.gb"));
  const std::pair<int, uint8_t> presses[] = {{30, 0x7F},   {31, 0xFF},   {200, 0xFE}, {900, 0xFD},
                                             {1600, 0xFB}, {2300, 0xF7}, {3000, 0xFA}};
  constexpr int kMinute = 3600;
  auto picture = std::make_unique<PictureRgb>();
  write_gif(dir.file("minute.gif"), [&](GifWriter& gif) {
    size_t next = 0;
    for (int frame = 0; frame < kMinute; ++frame) {
      if (next < std::size(presses) && presses[next].first == frame) console.joypad_state() = presses[next++].second;
      console.run_frame(true);
      console.picture(*picture);
      gif.add(*picture);
    }
  });
  const auto size = std::filesystem::file_size(dir.file("minute.gif"));
  EXPECT_LT(size, 10u * 1024 * 1024);
  RecordProperty("bytes", std::to_string(size));
  EXPECT_NEAR(total_delay(read_gif(dir.file("minute.gif"))), hundredths(kMinute), 2);
}

}  // namespace
}  // namespace vantor::test
