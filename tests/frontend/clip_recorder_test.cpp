#include "frontend/picture/clip_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/test_support.h"

namespace vantor {
namespace {

TEST(ClipRecorder, WritesNumberedClipsBesideTheRomAndCountsEveryFrame) {
  test::TempDir dir;
  const std::string rom = dir.file("game.gb").string();
  ClipRecorder recorder;
  EXPECT_EQ(recorder.Stop().path, "");
  const NumberedFileResult first = recorder.Start(rom);
  ASSERT_TRUE(first.saved) << first.error;
  EXPECT_EQ(first.path, dir.file("game-1.gif").string());
  EXPECT_TRUE(recorder.IsRecording());
  // More frames than the queue holds, each different, back to back: the
  // writer may fall behind, but no frame's time is lost.
  auto picture = std::make_unique<PictureRgb>();
  constexpr int kFrames = 300;
  for (int frame = 0; frame < kFrames; ++frame) {
    picture->fill(static_cast<uint8_t>(frame));
    recorder.Add(*picture);
  }
  const ClipResult clip = recorder.Stop();
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_EQ(clip.path, first.path);
  EXPECT_EQ(clip.error, "");
  EXPECT_EQ(clip.frames, kFrames);
  EXPECT_GT(std::filesystem::file_size(first.path), 0u);
  // The next clip takes the next number; frames added while none records
  // go nowhere.
  recorder.Add(*picture);
  ASSERT_TRUE(recorder.Start(rom).saved);
  EXPECT_EQ(recorder.Stop().path, dir.file("game-2.gif").string());
}

TEST(ClipRecorder, SaysWhyAClipCannotBeMade) {
  ClipRecorder recorder;
  EXPECT_EQ(recorder.Start("").error, "no game is loaded");
  const NumberedFileResult result = recorder.Start("/no/such/folder/game.gb");
  EXPECT_FALSE(result.saved);
  EXPECT_NE(result.error.find("No such file or directory"), std::string::npos) << result.error;
  EXPECT_FALSE(recorder.IsRecording());
}

}  // namespace
}  // namespace vantor
