// A game whose ROM sits in a folder that takes no new files keeps its files
// in the user's save folder, and reads them from there first.
#include "persist/save_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "persist/battery.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "platform/file_lock.h"
#include "support/game_boy_fixture.h"
#include "support/read_only_folder.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::ScopedVariable;
using test::TempDir;
using test::WithoutPermissionOverride;

// Checks where a game's battery file, save states and lock file go, depending on whether the ROM's
// folder takes new files. The first two suites pass paths and variable values straight to the
// functions that choose the folder. The later tests load real ROMs from a temporary folder and
// follow the files through loading, saving and loading again. Those tests set the environment
// variables and folder permissions before load_rom, and give the permissions back before the
// temporary folder goes away.
struct BaseCase {
  const char* name;
  std::string rom_path;
  bool rom_folder_takes_files;
  std::string save_folder;
  std::string base;
};

class GameFilesBase : public ::testing::TestWithParam<BaseCase> {};

// The base keeps the ROM's own file name, extension included, and only its folder changes:
// /media/cd/games.zip becomes /data/vantor/saves/games.zip. With no save folder to go to, even a
// read-only folder's ROM path is returned as it is.
TEST_P(GameFilesBase, MovesOnlyTheFilesOfAReadOnlyFolder) {
  const BaseCase& c = GetParam();
  EXPECT_EQ(game_files_base(c.rom_path, c.rom_folder_takes_files, c.save_folder), c.base);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilesBase,
    ::testing::Values(
        BaseCase{"Writable", "/games/tetris.gb", true, "/home/p/.local/share/vantor/saves", "/games/tetris.gb"},
        BaseCase{"ReadOnly", "/usr/share/doc/vantor/examples/vantor-demo.gb", false,
                 "/home/p/.local/share/vantor/saves", "/home/p/.local/share/vantor/saves/vantor-demo.gb"},
        BaseCase{"ReadOnlyZip", "/media/cd/games.zip", false, "/data/vantor/saves", "/data/vantor/saves/games.zip"},
        BaseCase{"ReadOnlyWithoutASaveFolder", "/games/tetris.gb", false, "", "/games/tetris.gb"},
        BaseCase{"NoGame", "", false, "/data/vantor/saves", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The two variables are C strings because null stands for an unset variable, which is a different
// case from an empty one.
struct FolderCase {
  const char* name;
  const char* xdg_data_home;
  const char* home;
  std::string folder;
};

class UserSaveFolder : public ::testing::TestWithParam<FolderCase> {};

// XDG_DATA_HOME counts only when it is an absolute path. Unset, empty or relative, it gives way to
// .local/share under HOME. With neither usable the result is empty, which game_files_base takes as
// having no save folder.
TEST_P(UserSaveFolder, FollowsXdgDataHome) {
  const FolderCase& c = GetParam();
  EXPECT_EQ(user_save_folder(c.xdg_data_home, c.home), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserSaveFolder,
    ::testing::Values(FolderCase{"XdgSet", "/data", "/home/p", "/data/vantor/saves"},
                      FolderCase{"XdgUnset", nullptr, "/home/p", "/home/p/.local/share/vantor/saves"},
                      FolderCase{"XdgEmpty", "", "/home/p", "/home/p/.local/share/vantor/saves"},
                      FolderCase{"XdgRelative", "data", "/home/p", "/home/p/.local/share/vantor/saves"},
                      FolderCase{"XdgWithoutHome", "/data", nullptr, "/data/vantor/saves"},
                      FolderCase{"Neither", nullptr, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
  const char* name;
  bool xdg_set;             // XDG_DATA_HOME names the data folder; otherwise HOME's is used
  bool save_in_folder;      // a game.sav in the save folder before the load
  bool save_beside;         // a game.sav beside the ROM before the load
  uint8_t first_byte_read;  // the cartridge RAM's first byte after the load
};

// The two saves start with different bytes, so the first byte of cartridge RAM tells which file
// was loaded.
constexpr uint8_t kFolderSave = 0xF0;
constexpr uint8_t kBesideSave = 0xBE;

class ReadOnlyRomFolder : public ::testing::TestWithParam<ReadOnlyCase> {
 protected:
  // HOME points into the temporary folder in every case, so the tests stay out of the real user's
  // saves even when XDG_DATA_HOME is unset.
  ReadOnlyRomFolder()
      : xdg_("XDG_DATA_HOME", GetParam().xdg_set ? dir_.file("data").c_str() : nullptr),
        home_("HOME", dir_.file("home").c_str()),
        saves_(GetParam().xdg_set ? dir_.file("data/vantor/saves") : dir_.file("home/.local/share/vantor/saves")) {
    fs::create_directories(roms_);
    test::write_file(roms_ / "game.gb", test::make_rom(test::cartridge_with_ram(test::kRamCode8K)));
    if (GetParam().save_beside) test::write_file(roms_ / "game.sav", test::pattern(8192, kBesideSave));
    // Otherwise the save folder is left missing, and the program has to make it on its own.
    if (GetParam().save_in_folder) {
      fs::create_directories(saves_);
      test::write_file(saves_ / "game.sav", test::pattern(8192, kFolderSave));
    }
    // This comes after the files are written, since from here on the folder can be listed and its
    // files read, but none can be added.
    fs::permissions(roms_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  // The folder needs its write permission back before dir_ is destroyed, because the files in it
  // could not be deleted otherwise. This body runs before any member's destructor.
  ~ReadOnlyRomFolder() override { fs::permissions(roms_, fs::perms::owner_all); }

  // Declared first because roms_, the two variables and saves_ are all built from it. Members are
  // destroyed in reverse order, so it also outlives them.
  TempDir dir_;
  fs::path roms_ = dir_.file("roms");
  // A user such as root is not bound by permission bits and could still write to a read-only
  // folder, which would defeat these tests.
  WithoutPermissionOverride without_override_;
  ScopedVariable xdg_;
  ScopedVariable home_;
  fs::path saves_;
};

TEST_P(ReadOnlyRomFolder, KeepsTheGamesFilesInTheSaveFolder) {
  GameBoy game_boy;
  ASSERT_TRUE(load_rom(game_boy, (roms_ / "game.gb").string()));
  Machine& machine = game_boy.machine;
  EXPECT_EQ(machine.cart.cart_ram[0], GetParam().first_byte_read);
  EXPECT_EQ(battery_path(machine), (saves_ / "game.sav").string());
  EXPECT_EQ(state_path(machine, 3), (saves_ / "game.st3").string());
  EXPECT_EQ(save_lock_path(machine), (saves_ / "game.sav.lock").string());

  // No case starts with 0x5A, so finding it in the file shows that this save wrote it.
  machine.cart.cart_ram[0] = 0x5A;
  ASSERT_TRUE(battery_save(machine));
  EXPECT_EQ(test::read_file(saves_ / "game.sav")[0], 0x5A);
  ASSERT_TRUE(state_save(machine, 3));
  EXPECT_TRUE(fs::exists(saves_ / "game.st3"));
  // When the fixture made the folder, its permissions come from the test and say nothing about the
  // program.
  if (!GetParam().save_in_folder) {
    EXPECT_EQ(fs::status(saves_).permissions() & fs::perms::all, fs::perms::owner_all)
        << "a folder the program makes is the user's alone";
  }
  // A missing file reads as empty, so size 0 means that none appeared. A save that was there
  // beforehand keeps its 8192 bytes.
  EXPECT_EQ(test::read_file(roms_ / "game.sav").size(), GetParam().save_beside ? 8192u : 0u) << "nothing beside";

  // The lock of the game's saves stands in the save folder, where a second
  // program on the same ROM meets it.
  FileLock first;
  // Two lock objects stand in for two programs. The first must stay alive while the second tries
  // the same path.
  FileLock second;
  EXPECT_EQ(first.lock(save_lock_path(machine)), FileLock::State::Held);
  EXPECT_EQ(second.lock(save_lock_path(machine)), FileLock::State::HeldElsewhere);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyRomFolder,
                         ::testing::Values(ReadOnlyCase{"NoSaveYet", true, false, false, 0x00},
                                           ReadOnlyCase{"SaveInTheFolder", true, true, false, kFolderSave},
                                           ReadOnlyCase{"SaveOnlyBesideTheRom", true, false, true, kBesideSave},
                                           ReadOnlyCase{"TheFoldersSaveFirst", true, true, true, kFolderSave},
                                           ReadOnlyCase{"XdgUnset", false, false, false, 0x00},
                                           ReadOnlyCase{"XdgUnsetSaveInTheFolder", false, true, true, kFolderSave}),
                         [](const auto& info) { return std::string(info.param.name); });

// A state left beside a ROM in a read-only folder still loads, until the
// save folder has one of its own.
TEST(ReadOnlyRomFolderStates, LoadsTheStateBesideTheRomWhileTheFolderHasNone) {
  TempDir dir;
  const fs::path roms = dir.file("roms");
  fs::create_directories(roms);
  {
    // The folder still takes files here, so game.st0 lands beside the ROM.
    auto writer = test::game_boy_with_rom(dir, test::cartridge_with_ram(test::kRamCode8K), "roms/game.gb");
    writer->machine.cpu.cpu_registers.bc = 0x4242;
    ASSERT_TRUE(state_save(writer->machine, 0));
  }
  const ScopedVariable xdg("XDG_DATA_HOME", dir.file("data").c_str());
  const WithoutPermissionOverride without_override;
  fs::permissions(roms, fs::perms::owner_read | fs::perms::owner_exec);
  GameBoy game_boy;
  ASSERT_TRUE(load_rom(game_boy, (roms / "game.gb").string()));
  EXPECT_EQ(state_load(game_boy.machine, 0), StateLoadResult::Loaded);
  EXPECT_EQ(game_boy.machine.cpu.cpu_registers.bc, 0x4242);
  // A new value tells the save folder's state from the one beside the ROM, which holds 0x4242.
  // Clearing the register after the save means that 0x1717 can only come from the load.
  game_boy.machine.cpu.cpu_registers.bc = 0x1717;
  ASSERT_TRUE(state_save(game_boy.machine, 0));
  game_boy.machine.cpu.cpu_registers.bc = 0;
  EXPECT_EQ(state_load(game_boy.machine, 0), StateLoadResult::Loaded);
  EXPECT_EQ(game_boy.machine.cpu.cpu_registers.bc, 0x1717) << "the save folder's state is read first";
  fs::permissions(roms, fs::perms::owner_all);
}

TEST(WritableRomFolder, KeepsEverythingBesideTheRom) {
  TempDir dir;
  // The variable names a folder that does not exist yet, so the last check can tell whether
  // loading the game made it.
  const ScopedVariable xdg("XDG_DATA_HOME", dir.file("data").c_str());
  auto game_boy = test::game_boy_with_rom(dir, test::cartridge_with_ram(test::kRamCode8K), "game.gb");
  EXPECT_EQ(battery_path(game_boy->machine), dir.file("game.sav").string());
  EXPECT_EQ(state_path(game_boy->machine, 0), dir.file("game.st0").string());
  EXPECT_FALSE(fs::exists(dir.file("data"))) << "no save folder is made for a game that needs none";
}

}  // namespace
}  // namespace vantor
