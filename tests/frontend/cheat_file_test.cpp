// A game's cheat file: read leniently, written back whole, and the codes a
// player types checked before they are kept.
#include "frontend/files/cheat_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

TEST(CheatFile, ReadsEachCodeWithItsNameAndSwitchAndKeepsWhatItCannotUse) {
  const CheatList list = ParseCheats(
      "# my codes\n"
      "on 068-5ff-e66  Seven lives  \n"
      "\n"
      "off 015A00C0 Full health\r\n"
      "0A1-B9F\n"
      "on 0A1-B97 Out of the ROM\n"
      "sideways\n");
  ASSERT_EQ(list.cheats.size(), 3u);
  EXPECT_EQ(list.cheats[0].code, "068-5FF-E66");
  EXPECT_EQ(list.cheats[0].name, "Seven lives");
  EXPECT_TRUE(list.cheats[0].enabled);
  EXPECT_EQ(list.cheats[0].decoded, *parse_cheat("068-5FF-E66").code);
  EXPECT_EQ(list.cheats[1].name, "Full health");
  EXPECT_FALSE(list.cheats[1].enabled);
  EXPECT_EQ(list.cheats[2].name, "");
  EXPECT_TRUE(list.cheats[2].enabled);
  ASSERT_EQ(list.problems.size(), 2u);
  EXPECT_EQ(list.problems[0].rfind("line 6: a Game Genie code patches the ROM", 0), 0u) << list.problems[0];
  EXPECT_EQ(list.problems[1].rfind("line 7: ", 0), 0u) << list.problems[1];
  EXPECT_EQ(EnabledCodes(list), (std::vector<CheatCode>{list.cheats[0].decoded, list.cheats[2].decoded}));
  // Written back, nothing is lost, and it reads the same again.
  const CheatList again = ParseCheats(FormatCheats(list));
  EXPECT_EQ(again.cheats.size(), 3u);
  EXPECT_EQ(again.unreadLines, list.unreadLines);
  EXPECT_EQ(again.cheats[1].enabled, false);
  EXPECT_EQ(again.cheats[0].name, "Seven lives");
}

TEST(CheatFile, AddsOnlyCodesThatParseAndKeepsNamesOnOneLine) {
  CheatList list;
  EXPECT_EQ(AddCheat(list, "01ff00c0", "Lives\nand more"), std::nullopt);
  const std::optional<std::string> refused = AddCheat(list, "01FF0080", "RAM?");
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("A000-DFFF"), std::string::npos) << *refused;
  ASSERT_EQ(list.cheats.size(), 1u);
  EXPECT_EQ(list.cheats[0].code, "01FF00C0");
  EXPECT_EQ(list.cheats[0].name, "Lives and more");
  EXPECT_EQ(ParseCheats(FormatCheats(list)).cheats[0].name, "Lives and more");
}

TEST(CheatFile, SavesAtomicallyAndAMissingFileIsAnEmptyList) {
  test::TempDir dir;
  const std::string path = dir.file("game.cht").string();
  EXPECT_TRUE(LoadCheats(path).cheats.empty());
  EXPECT_TRUE(LoadCheats(path).problems.empty());
  CheatList list;
  ASSERT_EQ(AddCheat(list, "0A1-B9F", "Ten lives"), std::nullopt);
  ASSERT_TRUE(SaveCheats(list, path));
  EXPECT_EQ(LoadCheats(path).cheats[0].name, "Ten lives");
  std::filesystem::create_directory(dir.file("folder.cht"));
  EXPECT_FALSE(SaveCheats(list, dir.file("folder.cht").string()));
  EXPECT_EQ(LoadCheats(dir.file("folder.cht").string()).problems, std::vector<std::string>{"not a regular file"});
}

}  // namespace
}  // namespace vantor
