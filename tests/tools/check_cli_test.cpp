// vantor-cli --check: the script a ROM would use, checked without running
// the game, and --info pointing out a script named in the wrong case.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace vantor {
namespace {

struct CheckedRom {
  test::TempDir dir;
  std::string rom;

  CheckedRom() {
    test::RomSpec spec;
    spec.title = "GAME";
    spec.code = {0x18, 0xFE};  // wait forever
    test::write_file(dir.file("game.gb"), test::make_rom(spec));
    rom = test::shell_quote(dir.file("game.gb"));
  }
  std::string script(const std::string& name = "GAME.pal.ini") const { return dir.file(name).string(); }
};

TEST(CheckOption, ReportsEveryMistakeAndExitsByTheErrors) {
  const struct {
    const char* what;
    std::string text;
    int status;
    std::string out;  // with @ for the script's path
    std::string summary;
  } cases[] = {
      {"errors and warnings", "init:\nmsgbox \"hello\"\nsetpalette 1, rgb(0, 256, 0), 0, 0, 0\nsetpallete 2\nend\n", 3,
       "@:3:22: warning: colour component '256' is above 255: 0 is used\n"
       "@:4:1: error: unkown instruction 'setpallete', did you mean setpalette?\n",
       ": 1 error, 1 warning\n"},
      {"warnings alone", "init:\nend\n[1234567]:\nend\n", 0,
       "@:3:1: warning: section '[1234567]' never runs: a section is [default] or a checksum of 8 hex digits\n",
       ": 0 errors, 1 warning\n"},
      {"a clean script", "init:\nend\n", 0, "", ": 0 errors, 0 warnings\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CheckedRom rom;
    test::write_text(rom.script(), c.text);
    const test::CliResult result = test::run_cli("--check " + rom.rom);
    std::string out = c.out;
    for (size_t at = out.find('@'); at != std::string::npos; at = out.find('@')) out.replace(at, 1, rom.script());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "vantor-cli: " + rom.script() + c.summary) << "init did not run: no message box";
  }
}

TEST(CheckOption, AScriptNamedInAnotherCaseIsPointedOutAndChecked) {
  CheckedRom rom;
  test::write_text(rom.script("game.pal.ini"), "init:\nfrobnicate\nend\n");
  const test::CliResult result = test::run_cli("--check " + rom.rom);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, rom.script("game.pal.ini") +
                            ":1:1: warning: the script is named 'game.pal.ini' but the cartridge title asks for "
                            "'GAME.pal.ini' (letter case counts): it is not used\n" +
                            rom.script("game.pal.ini") + ":2:1: error: unkown instruction 'frobnicate'\n");

  const test::CliResult info = test::run_cli("--info " + rom.rom);
  EXPECT_NE(info.out.find("script: " + rom.script() +
                          " (missing; game.pal.ini differs from it only in letter case and is not used: rename it)\n"),
            std::string::npos)
      << info.out;
}

// A script larger than any script is (here 300 MB, sparse) is refused as it
// stands, without reading it, and a long line is quoted only in part.
TEST(CheckOption, AScriptTooLargeIsRefusedAndALongLineIsQuotedInPart) {
  CheckedRom rom;
  test::write_text(rom.script(), "init:\nend\n");
  std::filesystem::resize_file(rom.script(), 300u << 20);
  const test::CliResult large = test::run_cli("--check " + rom.rom);
  EXPECT_EQ(large.status, 3);
  EXPECT_EQ(large.out, rom.script() +
                           ":1:1: error: the script is not read: 314572800 bytes, more than a script may hold "
                           "(4194304)\n");

  test::write_text(rom.script(), "init:\n" + std::string(1'000'000, 'x') + "\nend\n");
  const test::CliResult line = test::run_cli("--check " + rom.rom);
  EXPECT_EQ(line.status, 3);
  EXPECT_EQ(line.out, rom.script() + ":2:1: error: unkown instruction '" + std::string(64, 'x') + "\u2026'\n");
}

// The script's words and the paths are outside text: a label that is a
// terminal's command to set its title, in a folder named with an escape
// byte, must reach the terminal as \xNN, as every other message does.
TEST(CheckOption, ShowsControlBytesAsEscapes) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.file("games\x1b[31m");
  std::filesystem::create_directory(folder);
  test::RomSpec spec;
  spec.title = "GAME";
  test::write_file(folder / "game.gb", test::make_rom(spec));
  test::write_text(folder / "GAME.pal.ini", "init:\ngoto \"\x1b]0;PWNED\x07\"\nend\n");
  const test::CliResult result = test::run_cli("--check " + test::shell_quote(folder / "game.gb"));
  EXPECT_EQ(result.status, 3);
  const std::string script = dir.path().string() + "/games\\x1b[31m/GAME.pal.ini";
  EXPECT_EQ(result.out, script + ":2:6: error: label \\x1b]0;PWNED\\x07 not found\n");
  EXPECT_EQ(result.err, "vantor-cli: " + script + ": 1 error, 0 warnings\n");
  test::write_text(folder / "GAME.pal.ini", "");
  std::filesystem::remove(folder / "GAME.pal.ini");
  const test::CliResult missing = test::run_cli("--check " + test::shell_quote(folder / "game.gb"));
  EXPECT_EQ(missing.err, "vantor-cli: no colorization script " + script + "\n");
}

TEST(CheckOption, NoScriptOrNoRomIsAFailureToLoad) {
  CheckedRom rom;
  const test::CliResult no_script = test::run_cli("--check " + rom.rom);
  EXPECT_EQ(no_script.status, 1);
  EXPECT_EQ(no_script.err, "vantor-cli: no colorization script " + rom.script() + "\n");
  const test::CliResult no_rom = test::run_cli("--check " + test::shell_quote(rom.dir.file("none.gb")));
  EXPECT_EQ(no_rom.status, 1);
}

}  // namespace
}  // namespace vantor
