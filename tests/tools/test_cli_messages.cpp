// What vantor-cli says when a slot file or the battery file lets it down:
// each message names the file and the cause, and the run ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "persist/fixtures.h"
#include "persist/state.h"
#include "platform/file_lock.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::run_cli;
using test::shell_quote;

struct MessageCase {
  std::string name;
  std::function<void(const test::TempDir&)> prepare;  // beside game.gb
  std::string arguments;                              // before the ROM
  int status;
  std::string message;  // "<dir>/" stands for the folder of the ROM
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

// A state this cartridge wrote, with 8 KiB of RAM: its third block, the video
// memory, spans bytes 8222 to 16418.
std::vector<uint8_t> real_state() {
  const test::TempDir other;
  auto game_boy = test::game_boy_with_rom(other, test::cartridge_with_ram(test::kRamCode8K));
  return state_encode(game_boy->machine);
}

const MessageCase kCases[] = {
    {"MissingSlot", [](const test::TempDir&) {}, "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): missing; nothing was loaded\n"},
    {"EmptySlotFile", [](const test::TempDir& d) { test::write_file(d.file("game.st5"), {}); }, "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): not a save state (empty file); nothing was loaded\n"},
    {"WrongMagic", [](const test::TempDir& d) { test::write_text(d.file("game.st5"), "VTSSv2.0 and more"); },
     "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): not a save state (wrong magic); nothing was "
     "loaded\n"},
    {"TruncatedInTheVideoMemory",
     [](const test::TempDir& d) {
       std::vector<uint8_t> state = real_state();
       state.resize(12000);
       test::write_file(d.file("game.st5"), state);
     },
     "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): damaged (block 3 runs past the end); nothing was "
     "loaded\n"},
    {"FolderInPlaceOfTheSlot", [](const test::TempDir& d) { fs::create_directory(d.file("game.st5")); },
     "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): not a regular file; nothing was loaded\n"},
    {"NamedPipeInPlaceOfTheSlot", [](const test::TempDir& d) { test::make_named_pipe(d.file("game.st5")); },
     "--load-state 5", 1,
     "vantor-cli: cannot load save state <dir>/game.st5 (slot 5): not a regular file; nothing was loaded\n"},
    {"SlotThatCannotBeWritten", [](const test::TempDir& d) { fs::create_directory(d.file("game.st7")); },
     "--frames 1 --save-state 7", 1, "vantor-cli: cannot write save state <dir>/game.st7: Is a directory\n"},
    {"BatteryFileThatCannotBeWritten", [](const test::TempDir& d) { fs::create_directory(d.file("game.sav")); },
     "--frames 1", 1, "vantor-cli: cannot write the battery file <dir>/game.sav: Is a directory\n"},
    {"NamedPipeInPlaceOfTheBatteryFile", [](const test::TempDir& d) { test::make_named_pipe(d.file("game.sav")); },
     "--frames 1", 1, "vantor-cli: cannot write the battery file <dir>/game.sav: Not a regular file\n"},
    // Outside text echoed in a message: an escape sequence that would retitle
    // the terminal is shown, not obeyed.
    {"ControlBytesOfInputText", [](const test::TempDir&) {}, "--frames 1 --input-text '0 \x1b]2:owned\x07'", 2,
     "vantor-cli: input entry 1: unknown button \"\\x1b]2:owned\\x07\"\n"},
    {"ControlBytesOfAnInputFile",
     [](const test::TempDir& d) { test::write_text(d.file("input.txt"), "1 a\n\x1b[2J\n"); },
     "--frames 1 --input <dir>/input.txt", 2, "vantor-cli: input line 2: frame number expected, not \"\\x1b[2J\"\n"},
    {"ControlBytesOfAPath", [](const test::TempDir&) {}, "--frames 1 --input '<dir>/\x1b'", 2,
     "vantor-cli: cannot read input file <dir>/\\x1b\n"},
    {"BatteryFileLeftAloneOnRequest", [](const test::TempDir& d) { fs::create_directory(d.file("game.sav")); },
     "--frames 1 --no-battery", 0, ""},
};

class CliMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CliMessage, NamesTheFileAndTheCause) {
  const MessageCase& c = GetParam();
  test::TempDir dir;
  test::write_file(dir.file("game.gb"), test::make_rom(test::cartridge_with_ram(test::kRamCode8K)));
  c.prepare(dir);
  std::string arguments = c.arguments;
  for (size_t at = arguments.find("<dir>"); at != std::string::npos; at = arguments.find("<dir>")) {
    arguments.replace(at, 5, dir.path().string());
  }
  const test::CliResult result = run_cli(arguments + " " + shell_quote(dir.file("game.gb")));
  EXPECT_EQ(result.status, c.status) << result.err;
  std::string expected = c.message;
  for (size_t at = expected.find("<dir>"); at != std::string::npos; at = expected.find("<dir>")) {
    expected.replace(at, 5, dir.path().string());
  }
  EXPECT_EQ(test::without_info_lines(result.err), expected) << "the cartridge's own report aside";
}

INSTANTIATE_TEST_SUITE_P(Cli, CliMessage, ::testing::ValuesIn(kCases),
                         test::named_cases([](const MessageCase& c) { return c.name; }));

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// A Vantor window holds the lock of the game it runs, named after its battery
// file: vantor-cli on the same ROM, or on another ROM that shares its saves
// (game.bin beside game.gb), says so and writes neither battery file nor
// state unless told to.
TEST(CliOnARomInUse, WritesNoSavesUnlessTold) {
  for (const char* name : {"game.gb", "game.bin"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    const fs::path rom = dir.file(name);
    test::write_file(rom, test::make_rom(test::cartridge_with_ram(test::kRamCode8K)));
    const std::vector<uint8_t> kept(8192, 0x5A);
    test::write_file(dir.file("game.sav"), kept);
    FileLock window;
    ASSERT_EQ(window.lock(dir.file("game.sav.lock").string()), FileLock::State::Held);

    const test::CliResult plain = run_cli("--frames 1 " + shell_quote(rom));
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find("is in use by another program: its battery file and save state are not written "
                             "(--write-shared writes them anyway)"),
              std::string::npos)
        << plain.err;
    EXPECT_EQ(test::read_file(dir.file("game.sav")), kept);

    const test::CliResult state = run_cli("--frames 1 --save-state 1 " + shell_quote(rom));
    EXPECT_EQ(state.status, 1) << "a state asked for was not written";
    EXPECT_FALSE(fs::exists(dir.file("game.st1")));

    const test::CliResult told = run_cli("--frames 1 --save-state 1 --write-shared " + shell_quote(rom));
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_TRUE(fs::exists(dir.file("game.st1")));
  }
}

}  // namespace
}  // namespace vantor
