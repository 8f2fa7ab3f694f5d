// Crash-safe replacement of files, and reading the head of a file.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "persist/fixtures.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::files_in;
using test::FileSizeLimit;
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

// Sets the process's umask for as long as it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(umask(mask)) {}
  ~Umask() { umask(previous_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A replaced file keeps its mode bit for bit: a file shared with the group
// or the world stays so, whatever the umask of the writing process.
TEST_F(AtomicWrite, AReplacedFileKeepsItsModeExactlyWhateverTheUmask) {
  const Umask usual(022);
  for (const unsigned mode : {0666u, 0664u, 0600u, 0640u, 0755u}) {
    chmod(target.c_str(), mode);
    ASSERT_TRUE(write_file_atomically(target.string(), replacement));
    EXPECT_EQ(mode_of(target), mode) << std::oct << mode;
  }
}

TEST_F(AtomicWrite, GivenPermissionsAreSetExactly) {
  const Umask strict(077);
  const fs::path fresh = dir.file("fresh.bak");
  ASSERT_TRUE(write_file_atomically(fresh.string(), replacement, 0644));
  EXPECT_EQ(mode_of(fresh), 0644u) << "the umask applied to a new file";
  ASSERT_TRUE(write_file_atomically(fresh.string(), replacement, 0600));
  EXPECT_EQ(mode_of(fresh), 0600u) << "the old file's mode won over the given one";
}

TEST_F(AtomicWrite, ANewFileWithoutGivenPermissionsFollowsTheUmask) {
  const Umask strict(077);
  const fs::path fresh = dir.file("fresh.st0");
  ASSERT_TRUE(write_file_atomically(fresh.string(), replacement));
  EXPECT_EQ(mode_of(fresh), 0600u);
}

// A named pipe where the file would go is refused, as on reading: replacing
// it would take away whatever the user put there, and writing into it would
// hand the save to some other program.
TEST_F(AtomicWrite, RefusesANamedPipeInThePlaceOfTheFile) {
  const fs::path pipe = dir.file("slot.st2");
  make_named_pipe(pipe);
  const WriteResult result = write_file_atomically(pipe.string(), replacement);
  EXPECT_EQ(result.error, WriteResult::kNotRegularFile);
  EXPECT_EQ(result.reason(), "Not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.sav", "slot.st2"}));
}

// The folder mounted read-only in a mount namespace of a child process of its
// own; the child exits with the write's error. Needs the right to make the
// namespace (root in a container usually has it); skips otherwise.
TEST_F(AtomicWrite, AReadOnlyFileSystemIsReportedAsSuch) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    int error = -2;  // the namespace could not be made
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
      error = write_file_atomically(target.string(), replacement).error;
    }
    [[maybe_unused]] const ssize_t sent = write(pipe_ends[1], &error, sizeof error);
    _exit(0);
  }
  close(pipe_ends[1]);
  int error = -2;
  [[maybe_unused]] const ssize_t got = read(pipe_ends[0], &error, sizeof error);
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  if (error == -2) GTEST_SKIP() << "no right to mount a read-only folder here";
  EXPECT_EQ(error, EROFS) << "reported as: " << WriteResult{error}.reason();
  expect_previous_file_intact();
}

TEST_F(AtomicWrite, CreatesAMissingFile) {
  const fs::path fresh = dir.file("other.st0");
  ASSERT_TRUE(write_file_atomically(fresh.string(), replacement));
  EXPECT_EQ(read_file(fresh), replacement);
}

TEST_F(AtomicWrite, AFailedWriteKeepsThePreviousFileAndSaysWhy) {
  {
    FileSizeLimit full_disk(4096);
    const WriteResult result = write_file_atomically(target.string(), replacement);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(result.reason(), "File too large");
  }
  expect_previous_file_intact();
}

TEST_F(AtomicWrite, FailsWhenTheTargetIsADirectory) {
  const fs::path folder = dir.file("slot.st1");
  fs::create_directory(folder);
  EXPECT_EQ(write_file_atomically(folder.string(), replacement).error, EISDIR);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.sav", "slot.st1"}));
}

TEST_F(AtomicWrite, FailsInAMissingDirectory) {
  EXPECT_EQ(write_file_atomically(dir.file("absent/game.sav").string(), replacement).error, ENOENT);
  expect_previous_file_intact();
}

TEST_F(AtomicWrite, RespectsPermissions) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(write_file_atomically(target.string(), replacement).error, EACCES) << "read-only file";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(write_file_atomically(target.string(), replacement).error, EACCES) << "read-only directory";
  fs::permissions(dir.path(), fs::perms::owner_all);
  expect_previous_file_intact();
}

// Saves kept elsewhere (a synchronised folder) through a link beside the
// ROM: the file the link leads to is replaced and keeps its permissions; the
// link stays a link, and nothing is written beside it.
struct LinkCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> links;  // link in "roms", where it leads from there
  bool absolute;                                           // the links hold absolute paths
  bool real_exists;                                        // kept/real.sav is there before the write
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class WriteThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriteThroughLink, ReplacesTheFileTheLinkLeadsTo) {
  const LinkCase& c = GetParam();
  TempDir dir;
  const fs::path roms = dir.file("roms");
  const fs::path real = dir.file("kept") / "real.sav";
  fs::create_directories(roms);
  fs::create_directories(real.parent_path());
  constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  if (c.real_exists) {
    write_file(real, pattern(100, 1));
    fs::permissions(real, kOwnerOnly);
  }
  std::vector<std::pair<fs::path, fs::path>> links;
  for (const auto& [link, leads_to] : c.links) {
    links.emplace_back(roms / link, c.absolute ? (roms / leads_to).lexically_normal() : fs::path(leads_to));
    fs::create_symlink(links.back().second, links.back().first);
  }

  const std::vector<uint8_t> bytes = pattern(8192, 2);
  ASSERT_TRUE(write_file_atomically((roms / "game.sav").string(), bytes));
  EXPECT_EQ(read_file(real), bytes);
  if (c.real_exists) {
    EXPECT_EQ(fs::status(real).permissions(), kOwnerOnly);
  }
  for (const auto& [link, leads_to] : links) {
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), leads_to) << link;
  }
  EXPECT_EQ(files_in(real.parent_path()), std::vector<fs::path>{"real.sav"});
  EXPECT_EQ(files_in(roms).size(), links.size());
}

INSTANTIATE_TEST_SUITE_P(
    Links, WriteThroughLink,
    ::testing::Values(LinkCase{"Relative", {{"game.sav", "../kept/real.sav"}}, false, true},
                      LinkCase{"Absolute", {{"game.sav", "../kept/real.sav"}}, true, true},
                      LinkCase{"Chain", {{"game.sav", "middle.sav"}, {"middle.sav", "../kept/real.sav"}}, false, true},
                      LinkCase{"ToAMissingFile", {{"game.sav", "../kept/real.sav"}}, false, false}),
    test::named_cases([](const LinkCase& c) { return c.name; }));

TEST(WriteThroughLinkLoop, FailsWithoutTouchingTheLinks) {
  TempDir dir;
  fs::create_symlink("b.sav", dir.file("a.sav"));
  fs::create_symlink("a.sav", dir.file("b.sav"));
  EXPECT_EQ(write_file_atomically(dir.file("a.sav").string(), pattern(10, 1)).error, ELOOP);
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"a.sav", "b.sav"}));
}

// The pid of a process that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A writer killed before its rename leaves its temporary file behind; the
// next write of the same file clears it away. Files of running writers, of
// other files and of other names stay.
TEST_F(AtomicWrite, RemovesTemporaryFilesOfEndedWritersOfTheSameFile) {
  const std::string dead = std::to_string(ended_process());
  const std::vector<std::string> leftovers = {"game.sav.tmp-" + dead + "-0", "game.sav.tmp-" + dead + "-17"};
  const std::vector<std::string> kept = {"game.sav.tmp-1-0",  // init never ends
                                         "game.sav.tmp-" + std::to_string(getpid()) + "-99",
                                         "game.st1.tmp-" + dead + "-0",
                                         "game.sav.tmp-" + dead,
                                         "game.sav.tmp-x-1",
                                         "game.sav.tmp-" + dead + "-1.old"};
  for (const auto& name : leftovers) write_file(dir.file(name), {1});
  for (const auto& name : kept) write_file(dir.file(name), {1});

  ASSERT_TRUE(write_file_atomically(target.string(), replacement));
  std::vector<fs::path> expected = {"game.sav"};
  expected.insert(expected.end(), kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_in(dir.path()), expected);
}

TEST(ReadFileHead, ReportsMissingFilesApartFromUnreadableOnes) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(read_file_head(dir.file("absent").string(), 10, bytes), ReadStatus::Missing);
  EXPECT_EQ(read_file_head(dir.path().string(), 10, bytes), ReadStatus::NotRegularFile);
  make_named_pipe(dir.file("pipe"));
  EXPECT_EQ(read_file_head(dir.file("pipe").string(), 10, bytes), ReadStatus::NotRegularFile);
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

TEST(ReadFileHead, ReadsAWholeFileOfAnyLength) {
  TempDir dir;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {
    const std::vector<uint8_t> content = pattern(size, 4);
    write_file(dir.file("f"), content);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(read_file_head(dir.file("f").string(), kWholeFile, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, content) << size << " bytes";
  }
}

}  // namespace
}  // namespace vantor
