// vantor-cli --scenes: the checksums a script author needs for section labels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

#include "support/test_support.h"

namespace vantor {
namespace {

// Switches the LCD off and on with tile 0 blank, then again with its first byte 0xFF.
const std::vector<uint8_t> kTwoScenes = {
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40,        // LCD off, on
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0xFF, 0xEA, 0x00, 0x80,  // LCD off, (0x8000) := 0xFF
    0x3E, 0x91, 0xE0, 0x40, 0x18, 0xFE,                    // LCD on, wait forever
};

std::string crc_text(const std::vector<uint8_t>& bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%08lx", crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  return text;
}

// A ROM of the code titled `title` in dir, its path quoted for the shell.
std::string write_rom(const test::TempDir& dir, const std::string& title, const std::vector<uint8_t>& code) {
  test::RomSpec spec;
  spec.title = title;
  spec.code = code;
  test::write_file(dir.file("game.gb"), test::make_rom(spec));
  return test::shell_quote(dir.file("game.gb"));
}

TEST(ScenesOption, ListsEachNewChecksumWithTheSectionItRan) {
  test::TempDir dir;
  const std::string rom = write_rom(dir, "SCENES", kTwoScenes);
  std::vector<uint8_t> second_tile(16, 0);
  second_tile[0] = 0xFF;
  const std::string second_crc = crc_text(second_tile);

  test::write_text(dir.file("SCENES.pal.ini"),
                   "init:\naddtilecrc 0\nmsgbox \"ready\"\nend\n[ecbb4b55]:\nend\n[default]:\nend\n");
  const test::CliResult with_sections = test::run_cli("--scenes --frames 2 " + rom);
  EXPECT_EQ(test::without_info_lines(with_sections.err), "Script message: ready\n");
  EXPECT_EQ(with_sections.out,
            "frame 0: checksum ecbb4b55, section [ecbb4b55]\n"
            "frame 0: checksum " +
                second_crc + ", section [default]\n");

  test::write_text(dir.file("SCENES.pal.ini"), "init:\naddtilecrc 0\n");
  EXPECT_EQ(test::run_cli("--scenes --frames 2 " + rom).out,
            "frame 0: checksum ecbb4b55, no section\n"
            "frame 0: checksum " +
                second_crc + ", no section\n");
  EXPECT_EQ(test::run_cli("--frames 2 " + rom).out, "");
}

// Two screens with the same tiles: between them only map entry 0 changes.
const std::vector<uint8_t> kTwoMaps = {
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40,        // LCD off, on
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0x01, 0xEA, 0x00, 0x98,  // LCD off, (0x9800) := 1
    0x3E, 0x91, 0xE0, 0x40, 0x18, 0xFE,                    // LCD on, wait forever
};

TEST(ScenesOption, ScreensThatDifferOnlyInTheirMapAreToldApartByAddmapcrc) {
  test::TempDir dir;
  const std::string rom = write_rom(dir, "MAPS", kTwoMaps);

  test::write_text(dir.file("MAPS.pal.ini"), "init:\naddtilecrc 0, 383\nend\n");
  const std::string tiles = crc_text(std::vector<uint8_t>(384 * 16, 0));
  EXPECT_EQ(test::run_cli("--scenes --frames 2 " + rom).out, "frame 0: checksum " + tiles + ", no section\n")
      << "the tiles alone see one screen";

  const std::string first = crc_text({0, 0});
  const std::string second = crc_text({1, 0});
  test::write_text(dir.file("MAPS.pal.ini"),
                   "init:\naddmapcrc 0, 1, 0, 0, 0\nend\n[" + first + "]:\nend\n[" + second + "]:\nend\n");
  const test::CliResult run = test::run_cli("--scenes --frames 2 " + rom);
  EXPECT_EQ(run.out, "frame 0: checksum " + first + ", section [" + first + "]\nframe 0: checksum " + second +
                         ", section [" + second + "]\n");
  EXPECT_EQ(test::without_info_lines(run.err), "") << "a script that selects map cells has scenes to report";
}

// Nothing to report is said once, with the script's name, rather than left
// for the author to guess.
TEST(ScenesOption, SaysWhyItReportsNothing) {
  test::TempDir dir;
  const std::string rom = write_rom(dir, "QUIET", kTwoScenes);
  const std::string script = dir.file("QUIET.pal.ini").string();

  const test::CliResult without_script = test::run_cli("--scenes --frames 2 " + rom);
  EXPECT_EQ(without_script.out, "");
  EXPECT_EQ(test::without_info_lines(without_script.err),
            "vantor-cli: no scenes to report: no colorization script " + script + "\n");

  test::write_text(dir.file("QUIET.pal.ini"), "init:\nsetpalette 1, 0, 0, 0, 0\nend\n");
  const test::CliResult no_tiles = test::run_cli("--scenes --frames 2 " + rom);
  EXPECT_EQ(no_tiles.out, "");
  EXPECT_EQ(test::without_info_lines(no_tiles.err),
            "vantor-cli: no scenes to report: " + script + " selects no tiles (addtilecrc)\n");
}

}  // namespace
}  // namespace vantor
