// vantor-cli on games as players keep them: zipped, and drawn in a palette
// of their choosing when they have no script.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_reader.h"
#include "support/test_support.h"
#include "support/zip_archive.h"
#include "system/palette_presets.h"

namespace vantor {
namespace {

using test::run_cli;
using test::shell_quote;

// An MBC1 cartridge with battery-backed RAM, which it writes at once, then
// loops: its battery file tells where the runner keeps it.
std::vector<uint8_t> battery_rom(const std::string& title) {
  test::RomSpec spec;
  spec.title = title;
  spec.type = 0x03;
  spec.ram_code = 0x02;
  // ld a, 0x0a; ld (0x0000), a (RAM on); ld a, 0x5a; ld (0xa000), a; jr -2
  spec.code = {0x3E, 0x0A, 0xEA, 0x00, 0x00, 0x3E, 0x5A, 0xEA, 0x00, 0xA0, 0x18, 0xFE};
  return test::make_rom(spec);
}

uint32_t top_left(const std::filesystem::path& png) {
  const test::RgbPicture picture = test::read_png(png);
  EXPECT_GT(picture.width, 0u) << png;
  if (picture.width == 0) return 0;
  const uint8_t* pixel = picture.at(0, 0);
  return static_cast<uint32_t>(pixel[0]) << 16 | pixel[1] << 8 | pixel[2];
}

TEST(CliGames, AZippedGameRunsWithItsFilesBesideTheArchive) {
  const test::TempDir dir;
  test::write_zip(dir.file("Quest.zip"), {{"notes.txt", {'h', 'i'}}, {"quest.gb", battery_rom("QUEST")}});
  const test::CliResult result = run_cli("--frames 5 " + shell_quote(dir.file("Quest.zip")));
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<uint8_t> battery = test::read_file(dir.file("Quest.sav"));
  ASSERT_FALSE(battery.empty()) << "no Quest.sav beside the archive";
  EXPECT_EQ(battery[0], 0x5A);
  EXPECT_FALSE(std::filesystem::exists(dir.file("quest.sav")));
}

TEST(CliGames, AnArchiveWithoutARomIsRefusedWithTheReason) {
  const test::TempDir dir;
  test::write_zip(dir.file("empty.zip"), {{"readme.txt", {'n', 'o'}}});
  const test::CliResult result = run_cli(shell_quote(dir.file("empty.zip")));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot load ROM " + dir.file("empty.zip").string() +
                            ": the archive holds no Game Boy ROM (.gb, .gbc or .sgb)"),
            std::string::npos)
      << result.err;
}

TEST(CliGames, PaletteColoursAGameWithoutAScriptOnly) {
  const test::TempDir dir;
  test::write_file(dir.file("plain.gb"), battery_rom("PLAIN"));
  const std::string shot = shell_quote(dir.file("shot.png"));
  test::CliResult result =
      run_cli("--frames 3 --palette ocean --screenshot " + shot + " " + shell_quote(dir.file("plain.gb")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(top_left(dir.file("shot.png")), find_palette_preset("ocean")->colours.background[0]);

  test::write_text(dir.file("PLAIN.pal.ini"), "init:\nend\n");
  result = run_cli("--frames 3 --palette ocean --screenshot " + shot + " " + shell_quote(dir.file("plain.gb")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(top_left(dir.file("shot.png")), default_palette_preset().colours.background[0]);
  EXPECT_NE(result.err.find("--palette is not used: " + dir.file("PLAIN.pal.ini").string() + " colours this game"),
            std::string::npos)
      << result.err;
}

TEST(CliGames, HelpNamesEveryPaletteAndAnUnknownOneIsAUsageError) {
  const std::string help = run_cli("--help").out;
  for (const PalettePreset& preset : palette_presets()) {
    EXPECT_NE(help.find(preset.name), std::string::npos) << preset.name;
  }
  const test::TempDir dir;
  test::write_file(dir.file("plain.gb"), battery_rom("PLAIN"));
  const test::CliResult result = run_cli("--palette Ocean " + shell_quote(dir.file("plain.gb")));
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("invalid value for --palette: Ocean"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vantor
