// The file watcher on a real directory: which changes count as a save.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/watcher.h"
#include "support/test_support.h"

namespace vantor::platform {
namespace {

using namespace std::chrono_literals;

// Polls until the counter reaches at least want, for at most five seconds.
bool wait_for_count(const std::atomic<int>& counter, int want) {
  return test::eventually([&] { return counter.load() >= want; }, 5s);
}

class WatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_text(script(), "init:\n");
    ASSERT_TRUE(watcher.start(script().string(), [this] { ++saves; }));
  }
  std::filesystem::path script() const { return dir.file("GAME.pal.ini"); }

  test::TempDir dir;
  std::atomic<int> saves{0};
  InotifyFileWatcher watcher;
};

TEST_F(WatcherTest, AWriteInPlaceCountsAsASave) {
  test::write_text(script(), "init:\nend\n");
  EXPECT_TRUE(wait_for_count(saves, 1));
}

TEST_F(WatcherTest, ANewFileRenamedOntoTheNameCountsAsASave) {
  test::write_text(dir.file(".GAME.pal.ini.swp"), "init:\nend\n");
  std::filesystem::rename(dir.file(".GAME.pal.ini.swp"), script());
  EXPECT_TRUE(wait_for_count(saves, 1));
}

TEST_F(WatcherTest, OtherFilesAndDeletingTheScriptCountForNothing) {
  test::write_text(dir.file("other.txt"), "x");
  test::write_text(dir.file("game.pal.ini"), "x");
  test::write_text(dir.file("GAME.pal.ini~"), "x");
  std::filesystem::rename(script(), dir.file("backup.ini"));
  std::filesystem::create_directory(dir.file("sub"));
  test::write_text(dir.file("sub") / "GAME.pal.ini", "x");
  std::filesystem::remove(dir.file("backup.ini"));
  // Events arrive in order: once this save is seen, all of the above were too.
  test::write_text(script(), "init:\n");
  ASSERT_TRUE(wait_for_count(saves, 1));
  EXPECT_EQ(saves.load(), 1);
}

TEST_F(WatcherTest, StartingAgainReplacesTheWatchedFile) {
  test::TempDir other;
  std::atomic<int> other_saves{0};
  ASSERT_TRUE(watcher.start(other.file("NEXT.pal.ini").string(), [&] { ++other_saves; }));
  test::write_text(script(), "init:\n");
  test::write_text(other.file("NEXT.pal.ini"), "init:\n");
  ASSERT_TRUE(wait_for_count(other_saves, 1));
  EXPECT_EQ(saves.load(), 0);
}

TEST_F(WatcherTest, StopEndsTheThreadAndNothingIsReportedAfterwards) {
  watcher.stop();
  EXPECT_FALSE(watcher.watching());
  watcher.stop();
  // A second watcher on the same file is told of the save; by the time it
  // is, the stopped one would have been told too.
  InotifyFileWatcher witness;
  std::atomic<int> witnessed{0};
  ASSERT_TRUE(witness.start(script().string(), [&] { ++witnessed; }));
  test::write_text(script(), "init:\n");
  ASSERT_TRUE(wait_for_count(witnessed, 1));
  EXPECT_EQ(saves.load(), 0);
}

TEST(Watcher, ADirectoryThatCannotBeWatchedIsRefused) {
  test::TempDir dir;
  InotifyFileWatcher watcher;
  EXPECT_FALSE(watcher.start(dir.file("missing").string() + "/GAME.pal.ini", [] {}));
  EXPECT_FALSE(watcher.watching());
  test::write_text(dir.file("plain"), "x");
  EXPECT_FALSE(watcher.start(dir.file("plain").string() + "/GAME.pal.ini", [] {}));
}

TEST(Watcher, EndsQuietlyWhenItsDirectoryIsRemoved) {
  auto dir = std::make_unique<test::TempDir>();
  InotifyFileWatcher watcher;
  ASSERT_TRUE(watcher.start(dir->file("GAME.pal.ini").string(), [] {}));
  dir.reset();
  watcher.stop();
  EXPECT_FALSE(watcher.watching());
}

}  // namespace
}  // namespace vantor::platform
