// The advisory lock that tells two programs on the same game apart.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

TEST(FileLock, ASecondHolderIsToldTheFileIsTakenUntilTheFirstLetsGo) {
  test::TempDir dir;
  const std::string path = dir.file("game.sav.lock").string();
  FileLock first;
  FileLock second;
  EXPECT_EQ(first.lock(path), FileLock::State::Held);
  EXPECT_TRUE(fs::is_regular_file(path)) << "the lock file is made";
  EXPECT_EQ(second.lock(path), FileLock::State::HeldElsewhere);
  first.unlock();
  EXPECT_FALSE(fs::exists(path)) << "and removed by the one that held it";
  EXPECT_EQ(second.lock(path), FileLock::State::Held);
  second.unlock();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FileLock, AnotherProcessSeesTheLock) {
  test::TempDir dir;
  const std::string path = dir.file("game.sav.lock").string();
  FileLock held;
  ASSERT_EQ(held.lock(path), FileLock::State::Held);
  const pid_t child = fork();
  if (child == 0) {
    FileLock other;
    _exit(other.lock(path) == FileLock::State::HeldElsewhere ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileLock, LockingAnotherFileDropsTheFirstAndAFolderThatIsNotThereLocksNothing) {
  test::TempDir dir;
  const std::string one = dir.file("one.sav.lock").string();
  const std::string two = dir.file("two.sav.lock").string();
  FileLock lock;
  FileLock other;
  ASSERT_EQ(lock.lock(one), FileLock::State::Held);
  ASSERT_EQ(lock.lock(two), FileLock::State::Held);
  EXPECT_EQ(other.lock(one), FileLock::State::Held) << "the first file stayed locked";
  EXPECT_EQ(lock.lock(dir.file("missing/game.sav.lock").string()), FileLock::State::Unlocked);
  EXPECT_EQ(other.lock(two), FileLock::State::Held);
}

TEST(FileLock, ALinkInThePlaceOfTheLockFileIsNotFollowed) {
  test::TempDir dir;
  test::write_file(dir.file("game.gb"), {1, 2, 3});
  fs::create_symlink("game.gb", dir.file("game.sav.lock"));
  FileLock lock;
  EXPECT_EQ(lock.lock(dir.file("game.sav.lock").string()), FileLock::State::Unlocked);
  lock.unlock();
  EXPECT_EQ(test::read_file(dir.file("game.gb")), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace vantor
