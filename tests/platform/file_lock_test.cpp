// The advisory lock that tells two programs on the same game apart.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace vantor {
namespace {

TEST(FileLock, ASecondHolderIsToldTheFileIsTakenUntilTheFirstLetsGo) {
  test::TempDir dir;
  const std::string path = dir.file("game.gb").string();
  test::write_file(path, {1, 2, 3});
  FileLock first;
  FileLock second;
  EXPECT_EQ(first.lock(path), FileLock::State::Held);
  EXPECT_EQ(second.lock(path), FileLock::State::HeldElsewhere);
  first.unlock();
  EXPECT_EQ(second.lock(path), FileLock::State::Held);
}

TEST(FileLock, AnotherProcessSeesTheLock) {
  test::TempDir dir;
  const std::string path = dir.file("game.gb").string();
  test::write_file(path, {1});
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

TEST(FileLock, LockingAnotherFileDropsTheFirstAndAMissingFileLocksNothing) {
  test::TempDir dir;
  const std::string one = dir.file("one.gb").string();
  const std::string two = dir.file("two.gb").string();
  test::write_file(one, {1});
  test::write_file(two, {2});
  FileLock lock;
  FileLock other;
  ASSERT_EQ(lock.lock(one), FileLock::State::Held);
  ASSERT_EQ(lock.lock(two), FileLock::State::Held);
  EXPECT_EQ(other.lock(one), FileLock::State::Held) << "the first file stayed locked";
  EXPECT_EQ(lock.lock(dir.file("missing.gb").string()), FileLock::State::Unlocked);
  EXPECT_EQ(other.lock(two), FileLock::State::Held);
}

}  // namespace
}  // namespace vantor
