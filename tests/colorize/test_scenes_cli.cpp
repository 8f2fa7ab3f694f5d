// vantor-cli --scenes: the checksums a script author needs for section labels.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "support/test_support.h"

namespace vantor {
namespace {

// Standard output and standard error of the command, interleaved, without
// the cartridge's "Info:" lines.
std::string run_cli_with_output(const std::string& arguments) {
  const std::string command = std::string(VANTOR_CLI) + " " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), got);
  pclose(pipe);
  std::istringstream lines(output);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("Info: ")) kept += line + "\n";
  }
  return kept;
}

// Switches the LCD off and on with tile 0 blank, then again with its first byte 0xFF.
const std::vector<uint8_t> kTwoScenes = {
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40,        // LCD off, on
    0x3E, 0x11, 0xE0, 0x40, 0x3E, 0xFF, 0xEA, 0x00, 0x80,  // LCD off, (0x8000) := 0xFF
    0x3E, 0x91, 0xE0, 0x40, 0x18, 0xFE,                    // LCD on, wait forever
};

TEST(ScenesOption, ListsEachNewChecksumWithTheSectionItRan) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.title = "SCENES";
  spec.code = kTwoScenes;
  test::write_file(dir.file("scenes.gb"), test::make_rom(spec));
  const std::string rom = "'" + dir.file("scenes.gb").string() + "'";
  const std::array<uint8_t, 16> second_tile = {0xFF};
  char second_crc[9];
  std::snprintf(second_crc, sizeof second_crc, "%08lx", crc32(0, second_tile.data(), 16));

  test::write_text(dir.file("SCENES.pal.ini"),
                   "init:\naddtilecrc 0\nmsgbox \"ready\"\nend\n[ecbb4b55]:\nend\n[default]:\nend\n");
  EXPECT_EQ(run_cli_with_output("--scenes --frames 2 " + rom),
            "Script message: ready\n"
            "frame 0: checksum ecbb4b55, section [ecbb4b55]\n"
            "frame 0: checksum " + std::string(second_crc) + ", section [default]\n");

  test::write_text(dir.file("SCENES.pal.ini"), "init:\naddtilecrc 0\n");
  EXPECT_EQ(run_cli_with_output("--scenes --frames 2 " + rom),
            "frame 0: checksum ecbb4b55, no section\n"
            "frame 0: checksum " + std::string(second_crc) + ", no section\n");
  EXPECT_EQ(run_cli_with_output("--frames 2 " + rom), "");
}

}  // namespace
}  // namespace vantor
