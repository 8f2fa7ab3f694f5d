#include "frontend/input/input_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

constexpr uint8_t Held(uint8_t buttons) { return static_cast<uint8_t>(~buttons); }

TEST(JoypadText, NamesTheButtonsHeldInTheFilesOrder) {
  const struct {
    uint8_t joypad;
    const char* text;
  } cases[] = {
      {kJoypadNoneHeld, "none"},
      {Held(kJoypadA | kJoypadUp), "up+a"},
      {Held(kJoypadStart), "start"},
      {Held(kJoypadSelect | kJoypadRight), "right+select"},
      {0x00, "up+down+left+right+a+b+select+start"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoypadText(c.joypad), c.text) << int{c.joypad};
}

// Only changes are written down, each with the frame that first sees it.
TEST(InputRecorder, NotesEachChangeAtTheFrameThatFirstSeesIt) {
  InputRecorder recorder;
  recorder.Start(EmulationProfile::kSpecified);
  EXPECT_TRUE(recorder.IsRecording());
  const uint8_t pending_per_frame[] = {
      kJoypadNoneHeld, kJoypadNoneHeld, Held(kJoypadStart), Held(kJoypadStart),
      Held(kJoypadA),  kJoypadNoneHeld, kJoypadNoneHeld,
  };
  for (const uint8_t pending : pending_per_frame) recorder.BeforeFrame(pending);
  const InputRecording expected = {{{2, Held(kJoypadStart)}, {4, Held(kJoypadA)}, {5, kJoypadNoneHeld}}, 7};
  EXPECT_EQ(recorder.Stop(), expected);
  EXPECT_FALSE(recorder.IsRecording());
}

TEST(InputRecorder, AButtonHeldFromTheFirstFrameIsWrittenAtFrameZeroAndANewRecordingStartsAfresh) {
  InputRecorder recorder;
  recorder.Start(EmulationProfile::kSpecified);
  recorder.BeforeFrame(Held(kJoypadB));
  recorder.Stop();

  recorder.Start(EmulationProfile::kHardware);
  recorder.BeforeFrame(kJoypadNoneHeld);
  recorder.BeforeFrame(Held(kJoypadB));
  const InputRecording expected = {{{1, Held(kJoypadB)}}, 2, EmulationProfile::kHardware};
  EXPECT_EQ(recorder.Stop(), expected);
}

TEST(SaveInputRecording, WritesBesideTheRomUnderTheFirstFreeNumberAndNeverReplacesAFile) {
  test::TempDir dir;
  const std::string rom = dir.file("game.gb").string();
  test::write_file(dir.file("game-1.input"), std::vector<uint8_t>{'x'});
  const InputRecording recording = {{{0, Held(kJoypadStart)}, {30, Held(kJoypadA)}}, 45};

  const NumberedFileResult result = SaveInputRecording(recording, rom);
  ASSERT_TRUE(result.saved) << result.error;
  EXPECT_EQ(result.path, dir.file("game-2.input").string());
  const std::vector<uint8_t> bytes = test::read_file(dir.file("game-2.input"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(text.find('\n')), "\n0 start\n30 a\n45 a\n") << "the last line tells the frames run";
  EXPECT_EQ(test::read_file(dir.file("game-1.input")), std::vector<uint8_t>{'x'});
}

// The first line is the replay command; a game recorded in the hardware
// profile parts ways with its recording when replayed in the other.
TEST(InputFileText, ItsFirstLineReplaysByTheProfileRecorded) {
  const struct {
    EmulationProfile profile;
    const char* first_line;
  } cases[] = {
      {EmulationProfile::kSpecified,
       "# Pad input recorded by Vantor from the ROM's load, 45 frames: vantor-cli --input FILE --frames 45 ROM\n"},
      {EmulationProfile::kHardware,
       "# Pad input recorded by Vantor from the ROM's load, 45 frames: vantor-cli --hardware --input FILE --frames 45 "
       "ROM\n"},
  };
  for (const auto& c : cases) {
    const InputRecording recording = {{{0, Held(kJoypadStart)}}, 45, c.profile};
    const std::string text = InputFileText(recording);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.first_line);
  }
}

TEST(SaveInputRecording, FailsWithAReasonWhenNothingCanBeWritten) {
  test::TempDir dir;
  const NumberedFileResult no_game = SaveInputRecording({}, "");
  EXPECT_FALSE(no_game.saved);
  EXPECT_EQ(no_game.error, "no game is loaded");

  const NumberedFileResult no_folder = SaveInputRecording({}, dir.file("gone/game.gb").string());
  EXPECT_FALSE(no_folder.saved);
  EXPECT_NE(no_folder.error.find("cannot create"), std::string::npos) << no_folder.error;
}

}  // namespace
}  // namespace vantor
