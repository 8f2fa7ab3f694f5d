#include "frontend/files/recent_games.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

using Games = std::vector<std::string>;

struct PathCase {
  const char* name;
  const char* xdg_config_home;
  const char* home;
  std::string path;
};

class RecentGamesPathCase : public ::testing::TestWithParam<PathCase> {};

TEST_P(RecentGamesPathCase, FollowsTheXdgRules) {
  EXPECT_EQ(RecentGamesPath(GetParam().xdg_config_home, GetParam().home), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentGamesPathCase,
                         ::testing::Values(PathCase{"xdg set", "/cfg", "/home/p", "/cfg/vantor/recent"},
                                           PathCase{"xdg unset", nullptr, "/home/p", "/home/p/.config/vantor/recent"},
                                           PathCase{"xdg empty", "", "/home/p", "/home/p/.config/vantor/recent"},
                                           PathCase{"xdg relative", "cfg", "/home/p", "/home/p/.config/vantor/recent"},
                                           PathCase{"xdg without home", "/cfg", nullptr, "/cfg/vantor/recent"},
                                           PathCase{"neither", nullptr, "", ""}),
                         test::named_cases([](const PathCase& c) { return std::string(c.name); }));

class RecentGamesFile : public ::testing::Test {
 protected:
  std::string Game(int n) const { return dir.file("game" + std::to_string(n) + ".gb").string(); }

  // What a program started afresh finds.
  Games Reloaded() const {
    RecentGames again(file);
    again.Load();
    return again.Games();
  }

  test::TempDir dir;
  // A folder that does not exist yet, as on a first start.
  std::string file = (dir.path() / "config" / "vantor" / "recent").string();
  RecentGames recent{file};
};

TEST_F(RecentGamesFile, NewestFirstOnceEachAndKeptAcrossStarts) {
  recent.Load();
  EXPECT_TRUE(recent.Games().empty());
  ASSERT_TRUE(recent.Add(Game(1)));
  ASSERT_TRUE(recent.Add(Game(2)));
  ASSERT_TRUE(recent.Add(Game(1)));  // opened again: moves up, not twice
  EXPECT_EQ(recent.Games(), (Games{Game(1), Game(2)}));
  EXPECT_EQ(Reloaded(), recent.Games());
  EXPECT_EQ(test::read_file(file).size(), Game(1).size() + Game(2).size() + 2) << "one path a line";
}

TEST_F(RecentGamesFile, KeepsTheLastEight) {
  for (int n = 1; n <= 10; ++n) recent.Add(Game(n));
  const Games expected = {Game(10), Game(9), Game(8), Game(7), Game(6), Game(5), Game(4), Game(3)};
  EXPECT_EQ(recent.Games(), expected);
  EXPECT_EQ(Reloaded(), expected);
}

TEST_F(RecentGamesFile, KeepsAbsolutePathsOnly) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  recent.Add("./sub/../game1.gb");
  std::filesystem::current_path(previous);
  EXPECT_EQ(recent.Games(), Games{Game(1)});
  recent.Add(dir.file("bad\nname.gb").string());  // cannot be one line
  EXPECT_EQ(Reloaded(), Games{Game(1)});
}

TEST_F(RecentGamesFile, RemovedGameLeavesTheFileToo) {
  recent.Add(Game(1));
  recent.Add(Game(2));
  ASSERT_TRUE(recent.Remove(Game(1)));
  EXPECT_EQ(recent.Games(), Games{Game(2)});
  EXPECT_EQ(Reloaded(), Games{Game(2)});
}

TEST_F(RecentGamesFile, ReadsWhatAnEditorMayLeaveInTheFile) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string text = "\n/a.gb\n\n/b.gb\n/a.gb\n";
  for (int n = 0; n < 10; ++n) text += "/c" + std::to_string(n) + ".gb\n";
  text += "/last-without-line-end.gb";
  test::write_text(file, text);
  recent.Load();
  EXPECT_EQ(recent.Games(), (Games{"/a.gb", "/b.gb", "/c0.gb", "/c1.gb", "/c2.gb", "/c3.gb", "/c4.gb", "/c5.gb"}));
}

TEST_F(RecentGamesFile, AFileThatCannotBeWrittenKeepsTheListInMemory) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  recent.Load();
  EXPECT_TRUE(recent.Games().empty());
  EXPECT_FALSE(recent.Add(Game(1)));
  EXPECT_EQ(recent.Games(), Games{Game(1)});
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(RecentMenuLabel, NumbersTheEntryAndShowsThePathAsItIs) {
  EXPECT_EQ(RecentMenuLabel(0, "/games/tetris.gb"), "&1 /games/tetris.gb");
  EXPECT_EQ(RecentMenuLabel(7, "/R&D/a\tb.gb"), "&8 /R&&D/a b.gb");
}

}  // namespace
}  // namespace vantor
