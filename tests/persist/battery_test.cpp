// Battery RAM files: read when the ROM is loaded, written on request.
#include "persist/battery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "persist/fixtures.h"
#include "persist/state.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::cartridge_with_ram;
using test::files_in;
using test::game_boy_with_rom;
using test::make_rom;
using test::pattern;
using test::read_file;
using test::TempDir;
using test::write_file;

struct LoadCase {
  const char* name;
  uint8_t ram_code;
  size_t file_size;
  size_t bytes_from_file;  // the rest of cart_ram must stay 0
};

class BatteryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BatteryLoad, FillsAtMostTheCartridgeRam) {
  const LoadCase& c = GetParam();
  TempDir dir;
  const std::vector<uint8_t> file = pattern(c.file_size, 0x41);
  write_file(dir.file("game.sav"), file);

  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(c.ram_code), "game.gb");

  Machine* machine = &game_boy->machine;

  std::vector<uint8_t> expected(kCartRamCapacity, 0);
  std::copy_n(file.begin(), c.bytes_from_file, expected.begin());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), machine->cart.cart_ram.begin()));
}

INSTANTIATE_TEST_SUITE_P(Files, BatteryLoad,
                         ::testing::Values(LoadCase{"ShortFile", test::kRamCode8K, 100, 100},
                                           LoadCase{"ExactFile", test::kRamCode8K, 8192, 8192},
                                           LoadCase{"LongerThanTheRam", test::kRamCode2K, 8192, 2048},
                                           LoadCase{"LongerThanAnyRam", test::kRamCode32K, 40000, 32768},
                                           LoadCase{"CartridgeWithoutRam", test::kRamCodeNone, 8192, 0},
                                           LoadCase{"EmptyFile", test::kRamCode8K, 0, 0},
                                           LoadCase{"OneByte", test::kRamCode8K, 1, 1},
                                           LoadCase{"OneUnderTheRam", test::kRamCode8K, 8191, 8191},
                                           LoadCase{"OneOverTheRam", test::kRamCode8K, 8193, 8192},
                                           LoadCase{"OddLengthInto2K", test::kRamCode2K, 2047, 2047},
                                           LoadCase{"OddLengthInto32K", test::kRamCode32K, 32769, 32768}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatteryLoad, WithoutAFileTheRamStaysCleared) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game.gb");
  Machine* machine = &game_boy->machine;
  EXPECT_TRUE(
      std::all_of(machine->cart.cart_ram.begin(), machine->cart.cart_ram.end(), [](uint8_t b) { return b == 0; }));
}

TEST(BatterySave, WritesExactlyTheCartridgeRam) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game.gb");
  Machine* machine = &game_boy->machine;
  const std::vector<uint8_t> ram = pattern(kCartRamCapacity, 9);
  std::copy(ram.begin(), ram.end(), machine->cart.cart_ram.begin());

  ASSERT_TRUE(battery_save(*machine));
  EXPECT_EQ(read_file(dir.file("game.sav")), std::vector<uint8_t>(ram.begin(), ram.begin() + 8192));
}

TEST(BatterySave, WritesNothingWithoutCartridgeRamOrRom) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCodeNone), "game.gb");
  Machine* machine = &game_boy->machine;
  machine->cart.cart_ram.fill(0x55);
  EXPECT_TRUE(battery_save(*machine));

  Machine no_rom;
  no_rom.cart.cart_ram_size = 8192;
  EXPECT_TRUE(battery_save(no_rom));
  EXPECT_EQ(files_in(dir.path()), std::vector<fs::path>{"game.gb"});
}

// The window saves the battery when the user leaves a game; loading the ROM
// again brings the game's saved progress back.
TEST(BatterySave, RamSurvivesLeavingTheGame) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode32K), "game.gb");
  Machine* machine = &game_boy->machine;
  const std::vector<uint8_t> ram = pattern(kCartRamCapacity, 0x77);
  std::copy(ram.begin(), ram.end(), machine->cart.cart_ram.begin());
  ASSERT_TRUE(battery_save(*machine));

  ASSERT_TRUE(load_rom(*game_boy, dir.file("game.gb").string()));
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), machine->cart.cart_ram.begin()));
}

TEST(BatterySave, NeverWritesTheRomOfAPathWithoutExtension) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game");
  Machine* machine = &game_boy->machine;
  const std::vector<uint8_t> rom = read_file(dir.file("game"));
  machine->cart.cart_ram.fill(0x99);

  ASSERT_TRUE(battery_save(*machine));
  EXPECT_EQ(read_file(dir.file("game")), rom);
  EXPECT_EQ(read_file(dir.file("game.sav")), std::vector<uint8_t>(8192, 0x99));
}

TEST(BatterySave, ReportsAFailedWriteAndKeepsNothingHalfWritten) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game.gb");
  Machine* machine = &game_boy->machine;
  fs::create_directory(dir.file("game.sav"));
  EXPECT_EQ(battery_save(*machine).error, EISDIR);
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav"}));
}

// Each save that changes the file keeps the one before as game.sav.bak; a
// save of the same bytes changes nothing at all.
TEST(BatterySave, KeepsThePreviousFileAsBackupOneGenerationDeep) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode2K), "game.gb");
  const std::vector<uint8_t> first = pattern(2048, 1);
  write_file(dir.file("game.sav"), first);
  const auto save = [&](uint8_t seed) {
    const std::vector<uint8_t> ram = pattern(2048, seed);
    std::copy(ram.begin(), ram.end(), game_boy->machine.cart.cart_ram.begin());
    EXPECT_TRUE(battery_save(game_boy->machine));
    return ram;
  };

  const std::vector<uint8_t> second = save(2);
  EXPECT_EQ(read_file(dir.file("game.sav")), second);
  EXPECT_EQ(read_file(dir.file("game.sav.bak")), first);

  const std::vector<uint8_t> third = save(3);
  EXPECT_EQ(read_file(dir.file("game.sav")), third);
  EXPECT_EQ(read_file(dir.file("game.sav.bak")), second);

  save(3);
  EXPECT_EQ(read_file(dir.file("game.sav.bak")), second) << "an unchanged save rotated the backup";
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav", "game.sav.bak"}));
}

// The backup is the old file as it was, not the part the RAM fills: a file
// the user copied in from another emulator may be longer.
TEST(BatterySave, TheBackupIsTheWholeOldFile) {
  for (const auto& [ram_code, old_size] :
       {std::pair{test::kRamCode32K, size_t{40000}}, std::pair{test::kRamCode2K, size_t{8192}}}) {
    TempDir dir;
    const std::vector<uint8_t> old_file = pattern(old_size, 0x19);
    write_file(dir.file("game.sav"), old_file);
    auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(ram_code), "game.gb");
    game_boy->machine.cart.cart_ram[0] ^= 0xFF;
    ASSERT_TRUE(battery_save(game_boy->machine));
    EXPECT_EQ(read_file(dir.file("game.sav.bak")), old_file) << old_size << "-byte file";
  }
}

// A private save keeps a private backup, whatever mode an older backup had
// and whatever the umask; a shared one stays shared.
TEST(BatterySave, TheFileKeepsItsModeAndTheBackupTakesIt) {
  const mode_t previous_umask = umask(022);
  for (const unsigned mode : {0600u, 0666u}) {
    TempDir dir;
    write_file(dir.file("game.sav"), pattern(2048, 1));
    chmod(dir.file("game.sav").c_str(), mode);
    write_file(dir.file("game.sav.bak"), pattern(2048, 2));
    chmod(dir.file("game.sav.bak").c_str(), 0644);
    auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode2K), "game.gb");
    game_boy->machine.cart.cart_ram[0] ^= 0xFF;
    ASSERT_TRUE(battery_save(game_boy->machine));
    EXPECT_EQ(fs::status(dir.file("game.sav")).permissions(), static_cast<fs::perms>(mode)) << std::oct << mode;
    EXPECT_EQ(fs::status(dir.file("game.sav.bak")).permissions(), static_cast<fs::perms>(mode)) << std::oct << mode;
  }
  umask(previous_umask);
}

TEST(BatterySave, ANamedPipeInPlaceOfTheFileIsRefused) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game.gb");
  test::make_named_pipe(dir.file("game.sav"));
  game_boy->machine.cart.cart_ram[0] = 1;
  EXPECT_EQ(battery_save(game_boy->machine).error, WriteResult::kNotRegularFile);
  EXPECT_TRUE(fs::is_fifo(dir.file("game.sav")));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav"}));
}

TEST(BatterySave, TheFirstSaveMakesNoBackup) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode2K), "game.gb");
  game_boy->machine.cart.cart_ram[0] = 1;
  ASSERT_TRUE(battery_save(game_boy->machine));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav"}));
}

// Battery files and save states kept in another folder through links beside
// the ROM are written there; the links stay, and the backup goes beside the
// file it keeps.
TEST(BatterySave, BatteryAndStateFilesAreWrittenThroughTheirLinks) {
  TempDir dir;
  fs::create_directory(dir.file("kept"));
  write_file(dir.file("kept/real.sav"), pattern(8192, 5));
  write_file(dir.file("kept/real.st3"), {1, 2, 3});
  fs::create_symlink("kept/real.sav", dir.file("game.sav"));
  fs::create_symlink("kept/real.st3", dir.file("game.st3"));
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode8K), "game.gb");
  Machine& machine = game_boy->machine;
  ASSERT_EQ(machine.cart.cart_ram[1], pattern(8192, 5)[1]) << "the battery file is read through its link";
  machine.cart.cart_ram[0] ^= 0xFF;

  ASSERT_TRUE(battery_save(machine));
  ASSERT_TRUE(state_save(machine, 3));
  EXPECT_EQ(read_file(dir.file("kept/real.sav")),
            std::vector<uint8_t>(machine.cart.cart_ram.begin(), machine.cart.cart_ram.begin() + 8192));
  EXPECT_EQ(read_file(dir.file("kept/real.sav.bak")), pattern(8192, 5));
  EXPECT_EQ(read_file(dir.file("kept/real.st3")), state_encode(machine));
  EXPECT_EQ(files_in(dir.file("kept")), (std::vector<fs::path>{"real.sav", "real.sav.bak", "real.st3"}));
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav", "game.st3", "kept"}));
  EXPECT_TRUE(fs::is_symlink(dir.file("game.sav")));
  EXPECT_TRUE(fs::is_symlink(dir.file("game.st3")));
}

// A file no cartridge's battery could have written (here 500 MB, sparse) is
// neither read nor replaced nor copied: the load says so, and every write
// is refused while it stands there.
TEST(BatterySave, AFileLargerThanAnyBatteryFileIsLeftAsItIs) {
  for (const uint64_t size : {uint64_t{kMaxBatteryFileSize} + 1, uint64_t{500} << 20}) {
    SCOPED_TRACE(size);
    TempDir dir;
    write_file(dir.file("game.sav"), pattern(4096, 3));
    fs::resize_file(dir.file("game.sav"), size);
    auto game_boy = std::make_unique<GameBoy>();
    write_file(dir.file("game.gb"), make_rom(cartridge_with_ram(test::kRamCode32K)));
    const RomLoad loaded = load_rom(*game_boy, dir.file("game.gb").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.battery_problem,
              "game.sav is larger than any battery file (more than 131120 bytes): it is not read, and not replaced");
    EXPECT_EQ(game_boy->machine.cart.cart_ram[1], 0) << "nothing of it was read";

    game_boy->machine.cart.cart_ram[0] = 0x11;
    EXPECT_EQ(battery_save(game_boy->machine).error, EFBIG);
    EXPECT_EQ(fs::file_size(dir.file("game.sav")), size);
    EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.sav"})) << "no backup of it";
  }
}

TEST(BatteryLoad, AFileOfTheLargestBatteryIsRead) {
  TempDir dir;
  write_file(dir.file("game.sav"), pattern(kMaxBatteryFileSize, 6));
  auto game_boy = std::make_unique<GameBoy>();
  write_file(dir.file("game.gb"), make_rom(cartridge_with_ram(test::kRamCode32K)));
  const RomLoad loaded = load_rom(*game_boy, dir.file("game.gb").string());
  EXPECT_EQ(loaded.battery_problem, "");
  EXPECT_EQ(game_boy->machine.cart.cart_ram[1], pattern(2, 6)[1]);
}

// What stands where the backup goes, when it is no regular file: it is left
// exactly as it is, the save itself is written, and the result says why no
// backup was kept. A link would have had the backup written over whatever it
// leads to.
struct BackupPlaceCase {
  std::string name;
  void (*make)(const fs::path& backup);
  std::string kind;
  fs::file_type type;
};

const BackupPlaceCase kBackupPlaces[] = {
    {"Directory", [](const fs::path& backup) { fs::create_directory(backup); }, "a directory",
     fs::file_type::directory},
    {"NamedPipe", [](const fs::path& backup) { test::make_named_pipe(backup); }, "a named pipe", fs::file_type::fifo},
    {"LinkToAnotherFile", [](const fs::path& backup) { fs::create_symlink("precious", backup); }, "a symbolic link",
     fs::file_type::symlink},
    {"DanglingLink", [](const fs::path& backup) { fs::create_symlink("nowhere", backup); }, "a symbolic link",
     fs::file_type::symlink},
};

class BackupPlace : public ::testing::TestWithParam<BackupPlaceCase> {};

TEST_P(BackupPlace, IsLeftAloneAndNoBackupIsKept) {
  TempDir dir;
  write_file(dir.file("precious"), {1, 2, 3});
  write_file(dir.file("game.sav"), pattern(2048, 1));
  GetParam().make(dir.file("game.sav.bak"));
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(test::kRamCode2K), "game.gb");
  game_boy->machine.cart.cart_ram[0] ^= 0xFF;

  const BatteryWriteResult written = battery_save(game_boy->machine);
  EXPECT_TRUE(written) << written.reason();
  EXPECT_EQ(written.backup_problem,
            "game.sav.bak: " + GetParam().kind + ", not a regular file: it is left alone and no backup is kept");
  EXPECT_EQ(read_file(dir.file("game.sav"))[0], game_boy->machine.cart.cart_ram[0]);
  EXPECT_EQ(read_file(dir.file("precious")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
  EXPECT_EQ(fs::symlink_status(dir.file("game.sav.bak")).type(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BackupPlace, ::testing::ValuesIn(kBackupPlaces),
                         test::named_cases([](const BackupPlaceCase& c) { return c.name; }));

}  // namespace
}  // namespace vantor
