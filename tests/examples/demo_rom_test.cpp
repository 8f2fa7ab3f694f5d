// The demo cartridge in examples/: the committed image is what the
// generator makes, and it is a cartridge Vantor loads with its script.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <vector>

#include "colorize/script.h"
#include "examples/demo_rom.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(VANTOR_SOURCE_DIR) / "examples";

TEST(DemoRom, GeneratorReproducesTheCommittedImage) {
  const std::vector<uint8_t> committed = test::read_file(kExamples / "vantor-demo.gb");
  ASSERT_EQ(committed.size(), 32768u) << "examples/vantor-demo.gb is missing or cut";
  // After a change to the generator: build/make_demo examples/vantor-demo.gb
  EXPECT_TRUE(demo::build_demo_rom() == committed) << "examples/vantor-demo.gb is out of date";
}

TEST(DemoRom, HeaderChecksumsHold) {
  const std::vector<uint8_t> rom = demo::build_demo_rom();
  uint8_t header = 0;
  for (size_t address = 0x134; address <= 0x14C; ++address) header = static_cast<uint8_t>(header - rom[address] - 1);
  EXPECT_EQ(rom[0x14D], header);
  uint16_t sum = 0;
  for (size_t address = 0; address < rom.size(); ++address) {
    if (address != 0x14E && address != 0x14F) sum = static_cast<uint16_t>(sum + rom[address]);
  }
  EXPECT_EQ(rom[0x14E] << 8 | rom[0x14F], sum);
  EXPECT_EQ(rom[0x147], 0x00) << "ROM only";
  EXPECT_EQ(rom[0x148], 0x00) << "32 KiB";
}

TEST(DemoRom, ItsTitleNamesTheScriptShippedBesideIt) {
  GameBoy game_boy;
  const Machine& machine = game_boy.machine;
  ASSERT_TRUE(load_rom(game_boy, (kExamples / "vantor-demo.gb").string()));
  EXPECT_EQ(script_name(machine), std::string(demo::kDemoTitle) + ".pal.ini");
  EXPECT_TRUE(std::filesystem::is_regular_file(kExamples / script_name(machine)));
  EXPECT_NE(game_boy.script.script_active, 0) << "the script's init did not run";
}

// The script's checksum covers the scene's own tiles and the top row of
// the background map, in that order.
TEST(DemoRom, ItsScriptsChecksumCoversTilesAndTheMapsTopRow) {
  GameBoy game_boy;
  ASSERT_TRUE(load_rom(game_boy, (kExamples / "vantor-demo.gb").string()));
  for (int frame = 0; frame < 5; ++frame) run_frame(game_boy, false);
  const auto& vram = game_boy.machine.mem.vram;
  std::vector<uint8_t> covered(vram.begin(), vram.begin() + 16 * 16);
  covered.insert(covered.end(), vram.begin() + 0x1800, vram.begin() + 0x1800 + 20);
  EXPECT_EQ(game_boy.script.last_vram_crc, crc32(0, covered.data(), static_cast<uInt>(covered.size())));
  EXPECT_EQ(game_boy.script.last_section, SceneSection::Own) << "the title's section";
}

}  // namespace
}  // namespace vantor
