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
  EXPECT_EQ(first.Lock(path), FileLock::State::Held);
  EXPECT_EQ(second.Lock(path), FileLock::State::HeldElsewhere);
  first.Unlock();
  EXPECT_EQ(second.Lock(path), FileLock::State::Held);
}

TEST(FileLock, AnotherProcessSeesTheLock) {
  test::TempDir dir;
  const std::string path = dir.file("game.gb").string();
  test::write_file(path, {1});
  FileLock held;
  ASSERT_EQ(held.Lock(path), FileLock::State::Held);
  const pid_t child = fork();
  if (child == 0) {
    FileLock other;
    _exit(other.Lock(path) == FileLock::State::HeldElsewhere ? 0 : 1);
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
  ASSERT_EQ(lock.Lock(one), FileLock::State::Held);
  ASSERT_EQ(lock.Lock(two), FileLock::State::Held);
  EXPECT_EQ(other.Lock(one), FileLock::State::Held) << "the first file stayed locked";
  EXPECT_EQ(lock.Lock(dir.file("missing.gb").string()), FileLock::State::Unlocked);
  EXPECT_EQ(other.Lock(two), FileLock::State::Held);
}

}  // namespace
}  // namespace vantor
