// Crash-safe replacement of files, and reading the head of a file.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "persist/fixtures.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::files_in;
using test::make_named_pipe;
using test::pattern;
using test::read_file;
using test::TempDir;
using test::write_file;

class AtomicWrite : public ::testing::Test {
 protected:
  TempDir dir;
  const fs::path target = dir.file("game.sav");
  const std::vector<uint8_t> previous = pattern(3000, 1);
  const std::vector<uint8_t> replacement = pattern(8192, 2);

  void SetUp() override { write_file(target, previous); }

  void expect_previous_file_intact() {
    EXPECT_EQ(read_file(target), previous);
    EXPECT_EQ(files_in(dir.path()), std::vector<fs::path>{"game.sav"}) << "a temporary file was left behind";
  }
};

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
  ASSERT_TRUE(write_file_atomically(target.string(), replacement));
  EXPECT_EQ(read_file(target), replacement);
  EXPECT_EQ(files_in(dir.path()), std::vector<fs::path>{"game.sav"});
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheReplacedFile) {
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(write_file_atomically(target.string(), replacement));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicWrite, CreatesAMissingFile) {
  const fs::path fresh = dir.file("other.st0");
  ASSERT_TRUE(write_file_atomically(fresh.string(), replacement));
  EXPECT_EQ(read_file(fresh), replacement);
}

TEST_F(AtomicWrite, AFailedWriteKeepsThePreviousFile) {
  {
    FileSizeLimit full_disk(4096);
    EXPECT_FALSE(write_file_atomically(target.string(), replacement));
  }
  expect_previous_file_intact();
}

TEST_F(AtomicWrite, FailsWhenTheTargetIsADirectory) {
  const fs::path folder = dir.file("slot.st1");
  fs::create_directory(folder);
  EXPECT_FALSE(write_file_atomically(folder.string(), replacement));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.sav", "slot.st1"}));
}

TEST_F(AtomicWrite, FailsInAMissingDirectory) {
  EXPECT_FALSE(write_file_atomically(dir.file("absent/game.sav").string(), replacement));
  expect_previous_file_intact();
}

TEST_F(AtomicWrite, RespectsPermissions) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_FALSE(write_file_atomically(target.string(), replacement)) << "read-only file";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(write_file_atomically(target.string(), replacement)) << "read-only directory";
  fs::permissions(dir.path(), fs::perms::owner_all);
  expect_previous_file_intact();
}

TEST(ReadFileHead, ReportsMissingFilesApartFromUnreadableOnes) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(read_file_head(dir.file("absent").string(), 10, bytes), ReadStatus::Missing);
  EXPECT_EQ(read_file_head(dir.path().string(), 10, bytes), ReadStatus::ReadFailed);
  make_named_pipe(dir.file("pipe"));
  EXPECT_EQ(read_file_head(dir.file("pipe").string(), 10, bytes), ReadStatus::ReadFailed);
}

TEST(ReadFileHead, ReadsAtMostTheGivenCount) {
  TempDir dir;
  const std::vector<uint8_t> content = pattern(100, 3);
  write_file(dir.file("f"), content);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(read_file_head(dir.file("f").string(), 40, bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, std::vector<uint8_t>(content.begin(), content.begin() + 40));
  ASSERT_EQ(read_file_head(dir.file("f").string(), 1000, bytes), ReadStatus::Ok);
  EXPECT_EQ(bytes, content);
}

}  // namespace
}  // namespace vantor
