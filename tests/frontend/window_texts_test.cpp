#include "frontend/texts/window_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

TEST(WindowTexts, TitleNamesTheGameAndThePause) {
  EXPECT_EQ(WindowTitle("", false), "Vantor");
  EXPECT_EQ(WindowTitle("", true), "Vantor") << "nothing is held without a game";
  EXPECT_EQ(WindowTitle("/games/Tetris (W).gb", false), "Vantor - Tetris (W).gb");
  EXPECT_EQ(WindowTitle("/games/tetris.gb", true), "Vantor - tetris.gb (Pause)");
}

TEST(WindowTexts, TheRunStateMarkSaysWhatHoldsOrDrivesTheGame) {
  EXPECT_EQ(RunStateMark(CurrentRunState(false, false, false)), "");
  EXPECT_EQ(RunStateMark(CurrentRunState(false, false, true)), "Turbo");
  EXPECT_EQ(RunStateMark(CurrentRunState(false, true, true)), "Pause") << "a paused game runs no faster";
  EXPECT_EQ(RunStateMark(CurrentRunState(true, true, true)), "Rewind") << "a paused game rewinds too";
}

TEST(WindowTexts, SlotLabelSaysEmptyOrWhenItWasSaved) {
  EXPECT_EQ(SlotFieldText(7), "S7");
  EXPECT_EQ(SlotMenuLabel(0, std::nullopt), "Slot &0  (empty)");
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 11;
  moment.tm_mday = 15;
  moment.tm_hour = 18;
  moment.tm_min = 52;
  moment.tm_isdst = -1;
  EXPECT_EQ(SlotMenuLabel(9, std::mktime(&moment)), "Slot &9  2026-12-15 18:52");
}

TEST(WindowTexts, OnlyARegularFileCountsAsASavedSlot) {
  test::TempDir dir;
  EXPECT_FALSE(FileSavedAt(dir.file("game.st0").string()));
  test::write_text(dir.file("game.st1"), "state");
  EXPECT_TRUE(FileSavedAt(dir.file("game.st1").string()));
  std::filesystem::create_directory(dir.file("game.st2"));
  EXPECT_FALSE(FileSavedAt(dir.file("game.st2").string()));
}

// The status bar's words for saves carry the reason of a failure, which
// stays up until the next try.
StatusMessage Lasting(const std::string& text, StatusTopic topic) { return {text, topic, StatusKind::Lasting}; }

TEST(SaveStatus, AStateSaveSaysWhyItFailed) {
  constexpr StatusTopic kState = StatusTopic::State;
  EXPECT_EQ(StateSaveStatus({}, {}), (StatusMessage{"Etat sauvegarde", kState}));
  EXPECT_EQ(StateSaveStatus({EROFS}, {EROFS}), Lasting("Sauvegarde impossible : Read-only file system", kState));
  EXPECT_EQ(StateSaveStatus({}, {ENOSPC}), Lasting("Sauvegarde impossible : No space left on device", kState));
  EXPECT_EQ(StateSaveStatus({WriteResult::kNotRegularFile}, {}),
            Lasting("Sauvegarde impossible : Not a regular file", kState));
}

TEST(SaveStatus, TheAutosaveSaysWhyItFailedAndWhenItWorksAgain) {
  EXPECT_EQ(AutosaveStatus({EACCES}),
            Lasting("Sauvegarde automatique impossible : Permission denied", StatusTopic::Battery));
  EXPECT_EQ(AutosaveStatus({}), (StatusMessage{"Sauvegarde automatique retablie", StatusTopic::Battery}));
}

}  // namespace
}  // namespace vantor
