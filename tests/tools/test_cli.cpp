// The headless runner as scripts use it: exit codes, usage and output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "support/saving_game.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using test::run_cli;
using test::shell_quote;

TEST(Cli, ExitStatusForUsageAndUnloadableRoms) {
  test::TempDir dir;
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"--frames", 2},
      {"--frames -3 x.gb", 2},
      {"--frames 12abc x.gb", 2},
      {"--no-such-option x.gb", 2},
      {"a.gb b.gb", 2},
      {shell_quote(dir.file("missing.gb")), 1},
      {shell_quote(dir.path()), 1},
      {"--help", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(run_cli(c.arguments).status, c.status) << c.arguments;
}

TEST(Cli, HelpListsTheOptions) {
  const test::CliResult result = run_cli("--help");
  for (const char* option : {"--frames", "--serial", "--bench"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

// The options of --help, each as troff writes it: "\\-\\-load\\-state".
std::vector<std::string> help_options_in_troff() {
  const std::string help = run_cli("--help").out;
  static const std::regex kOptionLine(R"(\n  (--[a-z-]+))");
  std::vector<std::string> options;
  for (std::sregex_iterator match(help.begin(), help.end(), kOptionLine), end; match != end; ++match) {
    std::string escaped;
    for (const char c : (*match)[1].str()) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    options.push_back(escaped);
  }
  return options;
}

// Each option gets a .B line (a flag) or a .BI line (with its argument).
TEST(Cli, TheManPageListsEveryOptionTheHelpLists) {
  const std::vector<uint8_t> bytes = test::read_file(std::filesystem::path(VANTOR_SOURCE_DIR) / "man" / "vantor-cli.6");
  const std::string page(bytes.begin(), bytes.end());
  const std::vector<std::string> options = help_options_in_troff();
  ASSERT_NE(std::find(options.begin(), options.end(), "\\-\\-frames"), options.end()) << "the help reads as expected";
  for (const std::string& option : options) {
    const bool listed = page.find("\n.B " + option + "\n") != std::string::npos ||
                        page.find("\n.BI " + option + " ") != std::string::npos;
    EXPECT_TRUE(listed) << option << " is not in man/vantor-cli.6";
  }
}

TEST(Cli, RunsTheFramesOfARomInAPathWithSpaces) {
  test::TempDir dir;
  const auto rom = dir.file("my game");
  test::RomSpec spec;
  spec.code = {0x18, 0xFE};
  test::write_file(rom, test::make_rom(spec));
  const test::CliResult result = run_cli("--bench --frames 120 " + shell_quote(rom));
  EXPECT_EQ(result.status, 0);
  const std::regex speed_line(R"(120 frames in \d+\.\d{3} s: \d+ frames/s, \d+\.\dx real time\n)");
  EXPECT_TRUE(std::regex_search(result.out, speed_line)) << result.out;
}

// The game's progress lives in its cartridge RAM: a run keeps it in the
// battery file, as the desktop program does, unless told not to.
TEST(Cli, WritesTheBatteryFileAfterTheLastFrameUnlessToldNotTo) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.code = {0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a,0a; ld (0000),a: RAM on
               0x3E, 0x5A, 0xEA, 0x34, 0xA1,  // ld a,5a; ld (a134),a
               0x18, 0xFE};                   // jr -2
  spec.type = 0x03;                           // MBC1 with RAM and battery
  spec.ram_code = 0x02;                       // 8 KiB
  test::write_file(dir.file("game.gb"), test::make_rom(spec));

  ASSERT_EQ(run_cli("--frames 2 --no-battery " + shell_quote(dir.file("game.gb"))).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.sav")));

  ASSERT_EQ(run_cli("--frames 2 " + shell_quote(dir.file("game.gb"))).status, 0);
  std::vector<uint8_t> expected(8192, 0);
  expected[0x134] = 0x5A;
  EXPECT_EQ(test::read_file(dir.file("game.sav")), expected);
}

// A run that ends while the game writes its save would keep parts of two
// saves: the game runs on, unseen, until its save is whole, and that is kept.
TEST(Cli, ARunEndingInTheMiddleOfASaveKeepsTheWholeSave) {
  test::TempDir dir;
  test::write_file(dir.file("game.gb"), test::saving_game_rom());
  // The game's first save is written in frames 41-67, its second in 109-135.
  for (const auto& [frames, save] : {std::pair{45, 1}, std::pair{60, 1}, std::pair{112, 2}, std::pair{134, 2}}) {
    SCOPED_TRACE(frames);
    std::filesystem::remove(dir.file("game.sav"));
    const test::CliResult result =
        run_cli("--frames " + std::to_string(frames) + " " + shell_quote(dir.file("game.gb")));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<uint8_t> saved = test::read_file(dir.file("game.sav"));
    EXPECT_TRUE(test::holds_one_whole_save(saved));
    EXPECT_EQ(saved.empty() ? -1 : saved.front(), save);
  }
}

// A game that writes its RAM at every frame has no quiet moment to wait for:
// after five seconds of it the file is written as it stands, with a warning.
TEST(Cli, AGameThatNeverStopsWritingIsSavedWithAWarning) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.code = {0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a,0a; ld (0000),a: RAM on
               0xEA, 0x00, 0xA0,              // loop: ld (a000),a
               0x3C,                          // inc a
               0x18, 0xFA};                   // jr loop
  spec.type = 0x03;                           // MBC1 with RAM and battery
  spec.ram_code = 0x02;                       // 8 KiB
  test::write_file(dir.file("game.gb"), test::make_rom(spec));
  const test::CliResult result = run_cli("--frames 2 " + shell_quote(dir.file("game.gb")));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(
      result.err.find("game.sav was written while the game was still writing its save: it had not paused for 5 s"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(test::read_file(dir.file("game.sav")).size(), 8192u);
}

TEST(Cli, SerialCopiesTheLinkPortToStandardOutput) {
  VANTOR_REQUIRE_TESTROM(rom, "blargg/06-ld_r_r.gb");
  const test::CliResult result = run_cli("--serial --frames 600 " + shell_quote(rom));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("06-ld r,r\n\n\nPassed\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace vantor
