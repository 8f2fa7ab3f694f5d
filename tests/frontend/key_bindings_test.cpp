#include "frontend/input/key_bindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/test_support.h"

namespace vantor {
namespace {

using test::make_named_pipe;
using test::TempDir;

TEST(KeyBindings, DefaultsFollowTheBindingOrder) {
  const KeyBindings defaults;
  const int32_t expected[kKeyBindingCount] = {87, 83, 65, 68, 76, 75, 13, 8, 80, 344, 345, 84, 347, 346, 82};
  for (int index = 0; index < kKeyBindingCount; ++index) EXPECT_EQ(defaults[index], expected[index]) << index;
  EXPECT_EQ(defaults.start, 13);
  EXPECT_EQ(defaults.incSlot, 347);
  EXPECT_EQ(defaults.decSlot, 346);
}

TEST(KeyBindings, IndexAndFieldNameAreTheSameEntry) {
  KeyBindings bindings;
  bindings[kKeySelect] = 1;
  bindings[kKeyDecSlot] = 2;
  EXPECT_EQ(bindings.select, 1);
  EXPECT_EQ(bindings.decSlot, 2);
}

TEST(KeyBindings, DefaultLineEndsInASpaceBeforeTheNewline) {
  EXPECT_EQ(FormatKeyBindings(KeyBindings{}), "87 83 65 68 76 75 13 8 80 344 345 84 347 346 \n");
}

struct ReadCase {
  const char* name;
  std::string text;
  // Expected codes; entries past the read ones are the defaults.
  std::vector<int32_t> read;
};

class KeyBindingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(KeyBindingsRead, StopsAtTheFirstFailedRead) {
  KeyBindings bindings;
  std::istringstream in(GetParam().text);
  ReadKeyBindings(in, bindings);

  KeyBindings expected;
  for (size_t index = 0; index < GetParam().read.size(); ++index) expected[index] = GetParam().read[index];
  EXPECT_EQ(FormatKeyBindings(bindings), FormatKeyBindings(expected));
  EXPECT_EQ(bindings.rewind, KeyBindings{}.rewind) << "config.cfg holds no rewind key, even a fifteenth number";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyBindingsRead,
                         ::testing::Values(ReadCase{"Empty", "", {}}, ReadCase{"TwoNumbers", "70 71", {70, 71}},
                                           ReadCase{"WordStopsTheRest", "87 x 1 2 3", {87}},
                                           ReadCase{"NumberGluedToAWord", "12abc 5", {12}},
                                           ReadCase{"OneNumberPerLine",
                                                    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n",
                                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                                           ReadCase{"TabsAndSigns", "\t-5\t+6  0", {-5, 6, 0}},
                                           ReadCase{"FifteenthIgnored",
                                                    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
                                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                                           ReadCase{"OutOfRangeStops", "1 2147483648 3", {1}},
                                           ReadCase{"LowestCodeFits", "-2147483648", {-2147483648LL}},
                                           ReadCase{"HugeNumberStops", "99999999999999999999999 1", {}},
                                           ReadCase{"HundredThousandDigits", std::string(100000, '7') + " 1", {}},
                                           ReadCase{"SignWithoutDigits", "70 - 71", {70}},
                                           ReadCase{"BinaryGarbage", std::string("\0\x01\xff 87", 6), {}},
                                           ReadCase{"NulAfterTwoNumbers", std::string("70 71\0 72", 9), {70, 71}}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(KeyBindings, MissingFileChangesNothing) {
  TempDir dir;
  KeyBindings bindings;
  bindings.up = 1;
  LoadKeyBindings(bindings, dir.file("config.cfg").string());
  KeyBindings expected;
  expected.up = 1;
  EXPECT_EQ(bindings, expected);
}

// A folder where the file should be can be neither read nor replaced; the
// bindings keep their values and the folder stays.
TEST(KeyBindings, AFolderNamedConfigCfgIsLeftAlone) {
  TempDir dir;
  const std::filesystem::path path = dir.file("config.cfg");
  std::filesystem::create_directory(path);
  KeyBindings bindings;
  bindings.turbo = 5;
  LoadKeyBindings(bindings, path.string());
  EXPECT_EQ(bindings.turbo, 5);
  EXPECT_EQ(FormatKeyBindings(bindings), "87 83 65 68 76 75 13 8 80 344 345 5 347 346 \n");
  EXPECT_FALSE(SaveKeyBindings(bindings, path.string()));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Opening a pipe the usual way would wait for a writer while the window is
// being built.
TEST(KeyBindings, ANamedPipeNamedConfigCfgIsNotWaitedFor) {
  TempDir dir;
  const std::filesystem::path path = dir.file("config.cfg");
  make_named_pipe(path);
  KeyBindings bindings;
  LoadKeyBindings(bindings, path.string());
  EXPECT_EQ(bindings, KeyBindings{});
}

TEST(KeyBindings, SavedCodesReadBackUnchanged) {
  TempDir dir;
  const std::string path = dir.file("config.cfg").string();
  KeyBindings saved;
  saved.up = -7;
  saved.a = 0;
  saved.decSlot = 2147483647;
  ASSERT_TRUE(SaveKeyBindings(saved, path));

  KeyBindings loaded;
  LoadKeyBindings(loaded, path);
  EXPECT_EQ(loaded, saved);
}

TEST(KeyBindings, SaveReplacesALongerFileWhole) {
  TempDir dir;
  const std::string path = dir.file("config.cfg").string();
  test::write_text(path, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n");
  ASSERT_TRUE(SaveKeyBindings(KeyBindings{}, path));
  const std::vector<uint8_t> bytes = test::read_file(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FormatKeyBindings(KeyBindings{}));
}

// Runs body in folder as the working directory, with XDG_CONFIG_HOME set to
// config_home, and puts both back afterwards.
template <typename Body>
void InFolderWithConfigHome(const std::filesystem::path& folder, const std::filesystem::path& config_home, Body body) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const char* previous_home = std::getenv("XDG_CONFIG_HOME");
  const std::string kept_home = previous_home ? previous_home : "";
  std::filesystem::current_path(folder);
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  body();
  std::filesystem::current_path(previous);
  if (previous_home) {
    setenv("XDG_CONFIG_HOME", kept_home.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(KeyBindings, AFileInTheWorkingDirectoryIsKeptUsing) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("work"));
  test::write_text(dir.file("work/config.cfg"), "1\n");
  KeyBindings saved;
  saved.pause = 42;
  KeyBindings loaded;
  bool written = false;
  InFolderWithConfigHome(dir.file("work"), dir.file("home"), [&] {
    written = SaveKeyBindings(saved);
    LoadKeyBindings(loaded);
  });
  ASSERT_TRUE(written);
  EXPECT_EQ(loaded.pause, 42);
  EXPECT_FALSE(std::filesystem::exists(dir.file("home"))) << "the user's folder was written";
}

// Without one, the keys live in the user's folder of settings, made when
// first saved, whatever the folder Vantor starts from.
TEST(KeyBindings, OtherwiseTheUsersConfigFolderHoldsThem) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("one"));
  std::filesystem::create_directory(dir.file("two"));
  KeyBindings saved;
  saved.turbo = 99;
  KeyBindings loaded;
  bool written = false;
  InFolderWithConfigHome(dir.file("one"), dir.file("home"), [&] { written = SaveKeyBindings(saved); });
  InFolderWithConfigHome(dir.file("two"), dir.file("home"), [&] { LoadKeyBindings(loaded); });
  ASSERT_TRUE(written);
  EXPECT_TRUE(std::filesystem::exists(dir.file("home/vantor/config.cfg")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("one/config.cfg")));
  EXPECT_EQ(loaded.turbo, 99);
}

TEST(KeyBindings, PathFollowsTheWorkingFileThenTheUsersFolder) {
  EXPECT_EQ(KeyBindingsPath(true, "/home/u/.config/vantor"), "config.cfg");
  EXPECT_EQ(KeyBindingsPath(false, "/home/u/.config/vantor"), "/home/u/.config/vantor/config.cfg");
  EXPECT_EQ(KeyBindingsPath(false, ""), "config.cfg");
}

}  // namespace
}  // namespace vantor
