// Loading ROM files, good and bad, and the diagnostics.
#include <gtest/gtest.h>

#include "core/log.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

class LoadRomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RomSpec spec;
    spec.code = {0x18, 0xFE};
    game_boy = test::game_boy_with_rom(dir, spec, "first.gb");
    m = &game_boy->machine;
    m->cpu.cpu_registers.pc = 0x1234;
    m->mem.wram[7] = 0x77;
  }
  void expect_unchanged() const {
    EXPECT_EQ(m->unsaved.rom_path, dir.file("first.gb").string());
    EXPECT_EQ(m->cpu.cpu_registers.pc, 0x1234);
    EXPECT_EQ(m->mem.wram[7], 0x77);
  }
  test::TempDir dir;
  std::unique_ptr<GameBoy> game_boy;
  Machine* m = nullptr;
};

TEST_F(LoadRomTest, PathsThatAreNotLoadableChangeNothing) {
  std::filesystem::create_directory(dir.file("folder.gb"));
  test::make_named_pipe(dir.file("pipe.gb"));
  const std::string paths[] = {dir.file("missing.gb").string(), dir.file("folder.gb").string(),
                               dir.file("pipe.gb").string(), "/dev/null", ""};
  for (const std::string& path : paths) {
    EXPECT_FALSE(load_rom(*game_boy, path)) << path;
    expect_unchanged();
  }
}

TEST_F(LoadRomTest, FilesLargerThanAnyCartridgeAreRefused) {
  const auto path = dir.file("huge.gb");
  std::filesystem::resize_file((test::write_file(path, {}), path), 9u * 1024 * 1024);
  std::string output;
  test::write_reports_into(m->host, output);
  EXPECT_FALSE(load_rom(*game_boy, path.string()));
  EXPECT_EQ(output, "Error: ROM file too large (9437184 bytes; a cartridge holds at most 8 MiB)\n");
  expect_unchanged();
}

// Too short for the header that says what the cartridge is: refused, as a
// file that is no cartridge, and the running game goes on.
TEST_F(LoadRomTest, FilesShorterThanTheHeaderAreRefused) {
  for (const size_t size : {size_t{0}, size_t{24}, size_t{0x14F}}) {
    const auto path = dir.file("short.gb");
    test::write_file(path, std::vector<uint8_t>(size, 'x'));
    const RomLoad loaded = load_rom(*game_boy, path.string());
    EXPECT_FALSE(loaded) << size << " bytes";
    EXPECT_EQ(loaded.problem, "too short to hold a cartridge header (" + std::to_string(size) + " bytes)");
    expect_unchanged();
  }
  EXPECT_EQ(load_rom(*game_boy, dir.file("missing.gb").string()).problem, "No such file or directory");
}

// The console starts only a cartridge with its logo and a right header
// checksum; anything else loads, with the fault for a warning.
TEST_F(LoadRomTest, TheHeaderIsCheckedAsTheConsoleChecksIt) {
  const std::vector<uint8_t> good = test::make_rom({});
  std::vector<uint8_t> no_logo = good;
  no_logo[0x110] ^= 0xFF;
  std::vector<uint8_t> bad_checksum = good;
  bad_checksum[0x14D] ^= 0x01;
  std::vector<uint8_t> zeros(32768, 0);
  const std::pair<std::vector<uint8_t>, std::string> cases[] = {
      {good, ""},
      {no_logo, "its header fails the console's logo test"},
      {bad_checksum, "its header fails the console's header-checksum test"},
      {zeros, "its header fails the console's logo and header-checksum tests"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 0x150), ""}};
  for (const auto& [image, problem] : cases) {
    test::write_file(dir.file("game.gb"), image);
    const RomLoad loaded = load_rom(*game_boy, dir.file("game.gb").string());
    EXPECT_TRUE(loaded) << problem;
    EXPECT_EQ(loaded.problem, problem);
  }
}

TEST_F(LoadRomTest, LongAndUnusualPathsAreKeptWhole) {
  std::string name(200, 'n');
  const auto nested = dir.path() / std::string(120, 'd') / "caf\xc3\xa9 space";
  std::filesystem::create_directories(nested);
  const auto path = nested / (name + ".gb");
  test::write_file(path, test::make_rom({}));
  ASSERT_TRUE(load_rom(*game_boy, path.string()));
  EXPECT_EQ(m->unsaved.rom_path, path.string());
  EXPECT_GT(m->unsaved.rom_path.size(), 255u);
}

TEST_F(LoadRomTest, ReloadingResetsTheMachine) {
  m->unsaved.frame_buffer[kFrameWidth * 70 + kScreenLeft + 80] = 0x00FFFFFF;  // the old game's picture
  ASSERT_TRUE(load_rom(*game_boy, dir.file("first.gb").string()));
  EXPECT_EQ(m->cpu.cpu_registers.pc, 0x0100);
  EXPECT_EQ(m->mem.wram[7], 0);
  EXPECT_EQ(m->mem.io[kLcdc], 0x91);
  EXPECT_EQ(m->unsaved.frame_buffer[kFrameWidth * 70 + kScreenLeft + 80], 0u)
      << "the picture is blank until the first frame";
}

TEST_F(LoadRomTest, RunFrameEndsOncePer70224Clocks) {
  // JR -2 forever: DIV moves once per 16384 clocks, about 4.3 times a frame.
  for (int i = 0; i < 30; ++i) run_frame(*game_boy, false);
  EXPECT_EQ(m->cpu.cpu_registers.pc, 0x0100);
  EXPECT_NEAR(m->mem.io[kDiv], 30 * 70224 / 16384, 1);
}

// Switching the LCD on sets LY back to 0, so these games never reach the end
// of line 143; each frame must still end, after kMaxFrameClocks.
TEST(RunFrame, EndsEvenWhenTheGameKeepsRestartingTheLcd) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
  };
  const Case cases[] = {
      {"off and on without pause",
       {0xAF, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40, 0x18, 0xF7}},  // XOR A; LDH (LCDC),A; LD A,0x91; LDH (LCDC),A; JR
      {"off and on whenever LY is 144",
       {0xF0, 0x44, 0xFE, 0x90, 0x20, 0xFA,  // LDH A,(LY); CP 144; JR NZ
        0xAF, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40, 0x18, 0xF1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::RomSpec spec;
    spec.code = c.code;
    const auto game_boy = test::game_boy_with_rom(dir, spec);
    const Machine* m = &game_boy->machine;
    // The first frame may still end at line 143, before the first V-blank.
    run_frame(*game_boy, true);
    const uint8_t div_before = m->mem.io[kDiv];
    run_frame(*game_boy, true);
    EXPECT_EQ(m->lcd.frame_done, 0);
    EXPECT_NEAR(static_cast<uint8_t>(m->mem.io[kDiv] - div_before), kMaxFrameClocks / kDivPeriod, 1);
  }
}

TEST(Log, MessagesAreCutTo127Characters) {
  const std::string long_text(300, 'x');
  Host host;
  std::string output;
  test::write_reports_into(host, output);
  log_warning(host, "%s", long_text.c_str());
  log_info(host, "MBC%d mapper", 1);
  EXPECT_EQ(output, "Warning: " + std::string(127, 'x') + "\nInfo: MBC1 mapper\n");
}

// Reset starts the same cartridge again from its image in memory: the file
// may be gone by then, and the battery file is read again.
TEST_F(LoadRomTest, ResetPowersTheGameOnAgainWithoutItsFile) {
  m->mem.io[kLcdc] = 0;
  std::filesystem::remove(dir.file("first.gb"));
  ASSERT_TRUE(reset_game(*game_boy));
  EXPECT_EQ(m->unsaved.rom_path, dir.file("first.gb").string());
  EXPECT_EQ(m->cpu.cpu_registers.pc, 0x0100);
  EXPECT_EQ(m->cpu.cpu_registers.af, 0x01B0);
  EXPECT_EQ(m->mem.wram[7], 0x00);
  EXPECT_EQ(m->mem.io[kLcdc], 0x91) << "the I/O registers' power-on values";
  run_frame(*game_boy, false);
  EXPECT_EQ(m->cart.rom_image[0x100], 0x18) << "the image is still there and runs";
}

TEST(ResetGame, WithoutAGameDoesNothing) {
  GameBoy game_boy;
  EXPECT_FALSE(reset_game(game_boy));
  EXPECT_EQ(game_boy.machine.unsaved.frame_buffer, nullptr);
}

}  // namespace
}  // namespace vantor
