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

// The window's words for saves say what happened, with the reason of a
// failure, which stays up until the next try.
StatusMessage Lasting(const std::string& text, StatusTopic topic) { return {text, topic, StatusKind::Lasting}; }

TEST(SaveStatus, AStateSaveSaysWhyItFailed) {
  constexpr StatusTopic kState = StatusTopic::State;
  EXPECT_EQ(StateSaveStatus({}, WriteResult{}), (StatusMessage{"Etat sauvegarde", kState}));
  EXPECT_EQ(StateSaveStatus({EROFS}, WriteResult{EROFS}),
            Lasting("Sauvegarde impossible : Read-only file system", kState));
  EXPECT_EQ(StateSaveStatus({}, WriteResult{ENOSPC}),
            Lasting("Sauvegarde impossible : No space left on device", kState));
  EXPECT_EQ(StateSaveStatus({WriteResult::kNotRegularFile}, WriteResult{}),
            Lasting("Sauvegarde impossible : Not a regular file", kState));
  EXPECT_EQ(StateSaveStatus({}, std::nullopt),
            (StatusMessage{"Etat sauvegarde ; le fichier .sav suivra quand le jeu aura fini d'ecrire sa sauvegarde",
                           kState}));
}

struct ReportCase {
  std::string name;
  BatteryReport report;
  StatusMessage status;
};

constexpr StatusTopic kBattery = StatusTopic::Battery;

const ReportCase kReports[] = {
    {"Failing",
     {BatteryReport::Kind::Failing, {EACCES}, {}},
     Lasting("Sauvegarde automatique impossible : Permission denied", kBattery)},
    {"Working", {BatteryReport::Kind::Working, {}, {}}, {"Sauvegarde automatique retablie", kBattery}},
    {"WrittenMidSave",
     {BatteryReport::Kind::WrittenMidSave, {}, {}},
     {"Sauvegarde automatique ecrite pendant que le jeu ecrivait (aucune pause en 5 s)", kBattery}},
    {"BackupSkipped",
     {BatteryReport::Kind::BackupSkipped, {}, "game.sav.bak: a directory, not a regular file"},
     Lasting("Pas de copie de secours : game.sav.bak: a directory, not a regular file", kBattery)},
    {"SavesOn",
     {BatteryReport::Kind::SavesOn, {}, {}},
     {"Sauvegardes reactivees : le jeu n'est plus ouvert ailleurs", StatusTopic::Game}},
    {"InSaveFolder",
     {BatteryReport::Kind::InSaveFolder, {}, "/home/p/.local/share/vantor/saves/game.sav"},
     {"Saves of this game go to /home/p/.local/share/vantor/saves: its ROM's folder is read-only", kBattery}},
};

class BatteryReportStatus : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BatteryReportStatus, SaysWhatHappened) { EXPECT_EQ(BatteryStatus(GetParam().report), GetParam().status); }

INSTANTIATE_TEST_SUITE_P(Reports, BatteryReportStatus, ::testing::ValuesIn(kReports),
                         test::named_cases([](const ReportCase& c) { return c.name; }));

// A battery file that cannot be written stops the change it stood in the
// way of, and the box says which: a reload is no "other one".
struct ChangeCase {
  GameChange change;
  std::string ending;
};

const ChangeCase kChanges[] = {
    {GameChange::Open, "The running game goes on; the other one was not loaded."},
    {GameChange::Reload, "The game goes on; it was not reloaded."},
    {GameChange::Record, "The game goes on; the recording did not start."},
    {GameChange::Reset, "The game goes on; it was not reset."},
    {GameChange::Quit, "The game's progress since its last save would be lost."},
};

class BatteryKept : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(BatteryKept, SaysTheFileTheReasonAndWhatDidNotHappen) {
  EXPECT_EQ(BatteryKeptText("/games/game.sav", {EROFS}, GetParam().change),
            "Could not write the battery file /games/game.sav: Read-only file system.\n\n" + GetParam().ending);
}

INSTANTIATE_TEST_SUITE_P(Changes, BatteryKept, ::testing::ValuesIn(kChanges),
                         test::named_cases([](const ChangeCase& c) { return c.ending; }));

TEST(SaveStatus, SaysWhereTheFilesGoWhenNotBesideTheRom) {
  EXPECT_EQ(SaveFolderNote("/games/tetris.st0", "/games/tetris.gb"), "");
  EXPECT_EQ(SaveFolderNote("", "/games/tetris.gb"), "") << "nothing written";
  EXPECT_EQ(SaveFolderNote("/home/p/.local/share/vantor/saves/tetris-1.png", "/media/cd/tetris.gb"),
            "Saves of this game go to /home/p/.local/share/vantor/saves: its ROM's folder is read-only");
  EXPECT_EQ(SaveFolderNote("/data/\x1b/saves/a.st0", "/ro/a.gb"),
            "Saves of this game go to /data/\\x1b/saves: its ROM's folder is read-only")
      << "the folder is outside text";
}

TEST(SaveStatus, OtherFilesSayWhatBecameOfThem) {
  EXPECT_EQ(RecentNotKeptStatus("/home/me/.config/vantor/recent", {EROFS}),
            Lasting("Jeux recents non enregistres : /home/me/.config/vantor/recent : Read-only file system",
                    StatusTopic::Settings));
  EXPECT_EQ(RecordingRomMissingStatus("No such file or directory"),
            Lasting("Enregistrement impossible : the ROM could not be loaded again (No such file or directory)",
                    StatusTopic::Recording));
  EXPECT_EQ(RecordingBatteryKeptStatus().topic, StatusTopic::Recording);
  EXPECT_EQ(BatteryLoadStatus("the clock in game.sav cannot be right"),
            Lasting("Attention : the clock in game.sav cannot be right", kBattery));
  EXPECT_EQ(WrittenMidSaveStatus().topic, kBattery);
  EXPECT_EQ(WrittenMidSaveAtExitText("game.sav"),
            "game.sav was written while the game was still writing its save: it had not paused for 5 s");
}

}  // namespace
}  // namespace vantor
