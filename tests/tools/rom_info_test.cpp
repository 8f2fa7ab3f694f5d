// vantor-cli --info: the header facts and the files beside the ROM.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "tools/rom_info.h"

namespace vantor::cli {
namespace {

namespace fs = std::filesystem;

// The line of describe_rom's text that starts with `name: `.
std::string line_of(const std::string& text, const std::string& name) {
  const size_t start = text.find("\n" + name + ": ");
  if (start == std::string::npos) return "";
  return text.substr(start + 1, text.find('\n', start + 1) - start - 1);
}

TEST(RomInfo, ControllerAndSizesFollowTheHeader) {
  const struct {
    uint8_t type, rom_code, ram_code;
    size_t size;
    std::string type_line, rom_line, ram_line;
  } cases[] = {
      {0x00, 0x00, 0x00, 32768, "cartridge type: 0x00, runs as none", "ROM size: 32 KiB (header byte 0x00)",
       "RAM size: none (header byte 0x00)"},
      {0x03, 0x02, 0x02, 131072, "cartridge type: 0x03, runs as MBC1", "ROM size: 128 KiB (header byte 0x02)",
       "RAM size: 8 KiB (header byte 0x02)"},
      {0x06, 0x01, 0x00, 65536, "cartridge type: 0x06, runs as MBC2", "ROM size: 64 KiB (header byte 0x01)",
       "RAM size: none (header byte 0x00)"},
      {0x13, 0x01, 0x03, 65536, "cartridge type: 0x13, runs as MBC3", "ROM size: 64 KiB (header byte 0x01)",
       "RAM size: 32 KiB (header byte 0x03)"},
      {0xFC, 0x00, 0x01, 32768, "cartridge type: 0xfc, runs as MBC3 (unknown type)",
       "ROM size: 32 KiB (header byte 0x00)", "RAM size: 2 KiB (header byte 0x01)"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    test::RomSpec spec;
    spec.type = c.type;
    spec.rom_code = c.rom_code;
    spec.ram_code = c.ram_code;
    spec.size = c.size;
    const std::string text = "\n" + describe_rom(*test::console_with_rom(dir, spec));
    EXPECT_EQ(line_of(text, "cartridge type"), c.type_line);
    EXPECT_EQ(line_of(text, "ROM size"), c.rom_line);
    EXPECT_EQ(line_of(text, "RAM size"), c.ram_line);
  }
}

TEST(RomInfo, NamesTheFilesBesideTheRomAndWhichExist) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.title = "ABC\x99\\";
  spec.type = 0x03;
  spec.ram_code = 0x02;
  const auto console = test::console_with_rom(dir, spec, "game.gb");
  const std::string base = dir.file("game").string();
  std::string text = "\n" + describe_rom(*console);
  EXPECT_EQ(line_of(text, "ROM"), "ROM: " + base + ".gb");
  EXPECT_EQ(line_of(text, "title"), "title: ABC\\x99\\x5c");
  EXPECT_EQ(line_of(text, "script"), "script: " + dir.file("ABC__.pal.ini").string() + " (missing)");
  EXPECT_EQ(line_of(text, "battery file"), "battery file: " + base + ".sav (missing)");
  EXPECT_EQ(line_of(text, "state files"), "state files: " + base + ".st0 ... " + base + ".st9 (none saved)");

  test::write_text(dir.file("ABC__.pal.ini"), "init:\nend\n");
  test::write_text(dir.file("game.sav"), "");
  test::write_text(dir.file("game.st3"), "");
  test::write_text(dir.file("game.st7"), "");
  fs::create_directory(dir.file("game.st5"));  // a folder is no state file
  text = "\n" + describe_rom(*console);
  EXPECT_EQ(line_of(text, "script"), "script: " + dir.file("ABC__.pal.ini").string() + " (exists)");
  EXPECT_EQ(line_of(text, "battery file"), "battery file: " + base + ".sav (exists)");
  EXPECT_EQ(line_of(text, "state files"), "state files: " + base + ".st0 ... " + base + ".st9 (saved: 3, 7)");
}

TEST(RomInfo, CliGivesAbsolutePathsForTheDemoCartridge) {
  const fs::path examples = fs::path(VANTOR_SOURCE_DIR) / "examples";
  const fs::path relative = fs::relative(examples / "vantor-demo.gb");
  ASSERT_TRUE(relative.is_relative());
  const test::CliResult run = test::run_cli("--info " + test::shell_quote(relative));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string base = fs::absolute(examples / "vantor-demo").lexically_normal().string();
  EXPECT_EQ(test::without_info_lines(run.out), "ROM: " + base +
                                                   ".gb\n"
                                                   "title: VANTORDEMO\n"
                                                   "script: " +
                                                   (examples / "VANTORDEMO.pal.ini").lexically_normal().string() +
                                                   " (exists)\n"
                                                   "cartridge type: 0x00, runs as none\n"
                                                   "ROM size: 32 KiB (header byte 0x00)\n"
                                                   "RAM size: none (header byte 0x00)\n"
                                                   "battery file: " +
                                                   base +
                                                   ".sav (not used: the cartridge has no RAM)\n"
                                                   "state files: " +
                                                   base + ".st0 ... " + base + ".st9 (none saved)\n");
}

// No script is looked for by the bare name ".pal.ini"; the battery line
// tells an MBC2 without a battery from a cartridge without RAM.
TEST(RomInfo, ATitlelessHeaderNamesNoScript) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.type = 0x05;
  spec.rom_code = 0x01;
  spec.size = 65536;
  const std::string text = "\n" + describe_rom(*test::console_with_rom(dir, spec, "game.gb"));
  EXPECT_EQ(line_of(text, "script"), "script: none (the header has no title to name it)");
  EXPECT_EQ(line_of(text, "battery file"),
            "battery file: " + dir.file("game.sav").string() + " (not used: the cartridge has no battery)");
}

// What stands where the script or the battery file belongs but is no file
// to read is named as what it is, not as missing, and never taken for a
// file named in another case (a link to itself is found under its own name).
TEST(RomInfo, WhatStandsInPlaceOfAFileIsNamed) {
  const struct {
    const char* what;
    void (*make)(const fs::path& path);
    std::string shown;
  } cases[] = {
      {"named pipe", [](const fs::path& path) { test::make_named_pipe(path); }, "a named pipe, not a regular file"},
      {"directory", [](const fs::path& path) { fs::create_directory(path); }, "a directory, not a regular file"},
      {"device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, "a device, not a regular file"},
      {"link to itself", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::RomSpec spec;
    spec.title = "GAME";
    spec.type = 0x03;
    spec.ram_code = 0x02;
    const auto console = test::console_with_rom(dir, spec, "game.gb");
    c.make(dir.file("GAME.pal.ini"));
    c.make(dir.file("game.sav"));
    const std::string text = "\n" + describe_rom(*console);
    EXPECT_EQ(line_of(text, "script"), "script: " + dir.file("GAME.pal.ini").string() + " (not used: " + c.shown + ")");
    EXPECT_EQ(line_of(text, "battery file"),
              "battery file: " + dir.file("game.sav").string() + " (not used: " + c.shown + ")");
  }
}

// Names from outside reach the terminal with their control bytes shown.
TEST(RomInfo, PathsAreEscapedLikeTheTitle) {
  test::TempDir dir;
  const std::string text = "\n" + describe_rom(*test::console_with_rom(dir, {}, "a\x1b]0;x\x07.gb"));
  EXPECT_EQ(line_of(text, "ROM"), "ROM: " + dir.file("a\\x1b]0;x\\x07.gb").string());
}

TEST(RomInfo, CliFailsOnAMissingRom) {
  test::TempDir dir;
  EXPECT_EQ(test::run_cli("--info " + test::shell_quote(dir.file("none.gb"))).status, 1);
}

}  // namespace
}  // namespace vantor::cli
