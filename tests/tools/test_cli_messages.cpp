// What vantor-cli says when a slot file or the battery file lets it down:
// each message names the file and the cause, and the run ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "persist/fixtures.h"
#include "persist/state.h"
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
    {"BatteryFileLeftAloneOnRequest", [](const test::TempDir& d) { fs::create_directory(d.file("game.sav")); },
     "--frames 1 --no-battery", 0, ""},
};

class CliMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CliMessage, NamesTheFileAndTheCause) {
  const MessageCase& c = GetParam();
  test::TempDir dir;
  test::write_file(dir.file("game.gb"), test::make_rom(test::cartridge_with_ram(test::kRamCode8K)));
  c.prepare(dir);
  const test::CliResult result = run_cli(c.arguments + " " + shell_quote(dir.file("game.gb")));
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
