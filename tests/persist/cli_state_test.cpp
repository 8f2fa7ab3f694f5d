// Save states through the headless runner: a game saved into a slot by one
// run continues from that moment in the next.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "persist/state.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;

constexpr char kGame[] = "blargg/cpu_instrs.gb";
constexpr long kFramesBeforeSave = 40;
constexpr long kFramesAfterLoad = 20;

using test::run_cli;

std::vector<uint32_t> screen_of(const Machine& m) {
  std::vector<uint32_t> screen;
  for (int row = 0; row < kFrameHeight; ++row) {
    const uint32_t* line = m.unsaved.frame_buffer.get() + row * kFrameWidth + kScreenLeft;
    screen.insert(screen.end(), line, line + kScreenWidth);
  }
  return screen;
}

// The game copied beside a fresh folder, where its slot files go.
class CliState : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path rom = dir.file("game.gb");

  void SetUp() override {
    VANTOR_REQUIRE_TESTROM(source, kGame);
    fs::copy_file(source, rom);
    fs::permissions(rom, fs::perms::owner_read | fs::perms::owner_write);
  }

  std::string rom_argument() const { return test::shell_quote(rom); }

  std::unique_ptr<GameBoy> loaded_game() const {
    auto game_boy = std::make_unique<GameBoy>();
    EXPECT_TRUE(load_rom(*game_boy, rom.string()));
    return game_boy;
  }

  static void run_frames(GameBoy& game_boy, long frames) {
    for (long frame = 0; frame < frames; ++frame) run_frame(game_boy, true);
  }
};

TEST_F(CliState, AGameSavedInSlot3ContinuesFromTheSavedMoment) {
  const test::CliResult save =
      run_cli("--frames " + std::to_string(kFramesBeforeSave) + " --save-state 3 " + rom_argument());
  ASSERT_EQ(save.status, 0) << save.err;

  // The slot holds exactly the moment the run reached.
  auto played = loaded_game();
  run_frames(*played, kFramesBeforeSave);
  ASSERT_EQ(read_file(dir.file("game.st3")), state_encode(played->machine))
      << "registers, ime, halted, memories or banking differ from the saved moment";

  // Loaded into a fresh machine, the next frame shows the same scene.
  auto resumed = loaded_game();
  ASSERT_EQ(state_load(resumed->machine, 3), StateLoadResult::Loaded);
  run_frames(*played, 1);
  run_frames(*resumed, 1);
  const std::vector<uint32_t> scene = screen_of(played->machine);
  ASSERT_NE(std::adjacent_find(scene.begin(), scene.end(), std::not_equal_to<>()), scene.end())
      << "the game shows nothing yet to compare";
  EXPECT_EQ(screen_of(resumed->machine), scene);

  // The runner that loads the slot goes on exactly as a library run does.
  const test::CliResult resume =
      run_cli("--load-state 3 --frames " + std::to_string(kFramesAfterLoad) + " --save-state 4 " + rom_argument());
  ASSERT_EQ(resume.status, 0) << resume.err;
  auto expected = loaded_game();
  ASSERT_EQ(state_load(expected->machine, 3), StateLoadResult::Loaded);
  run_frames(*expected, kFramesAfterLoad);
  EXPECT_EQ(read_file(dir.file("game.st4")), state_encode(expected->machine));
}

TEST_F(CliState, RejectsSlotsOutsideZeroToNine) {
  for (const char* slot : {"10", "-1", "x"}) {
    EXPECT_EQ(run_cli(std::string("--save-state ") + slot + " " + rom_argument()).status, 2) << slot;
    EXPECT_EQ(run_cli(std::string("--load-state ") + slot + " " + rom_argument()).status, 2) << slot;
  }
}

}  // namespace
}  // namespace vantor
