// A game that saves in bursts, a bank at a time, is stopped or killed at
// every frame around a burst: every battery file and backup left behind holds
// one whole save of the game, never parts of two.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/files/battery_keeper.h"
#include "support/fake_clocks.h"
#include "support/saving_game.h"
#include "support/test_support.h"
#include "system/console.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// The game writes its first save in frames 41-67 and its second in frames
// 109-135; the autosave takes them whole after frames 73 and 141. The stops
// span both bursts and both autosaves.
constexpr int kFirstStop = 40;
constexpr int kLastStop = 150;

// A folder with the game and its battery file holding save 0.
class SavingGame {
 public:
  SavingGame() {
    test::write_file(rom(), test::saving_game_rom());
    test::write_file(dir.file("game.sav"), std::vector<uint8_t>(test::kSavingGameRamSize, 0));
  }
  std::string rom() const { return dir.file("game.gb").string(); }

  // The save numbers in the battery file and its backup (-1 when there is
  // none); a file that holds parts of two saves fails the test.
  std::pair<int, int> saves() const {
    return {save_in(dir.file("game.sav"), false), save_in(dir.file("game.sav.bak"), true)};
  }

 private:
  static int save_in(const fs::path& file, bool may_be_missing) {
    if (may_be_missing && !fs::exists(file)) return -1;
    const std::vector<uint8_t> bytes = test::read_file(file);
    EXPECT_TRUE(test::holds_one_whole_save(bytes)) << file.filename() << " holds parts of two saves";
    return bytes.empty() ? -1 : bytes.front();
  }

  test::TempDir dir;
};

// The game runs frames frames under the battery keeper, as the emulation
// thread runs it.
struct KeptGame {
  explicit KeptGame(const std::string& rom) { EXPECT_TRUE(console.load_rom(rom)); }
  void run(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      console.run_frame(false);
      clock.now += FRAME_PERIOD_US;
      keeper.FrameDone(console);
    }
  }
  Console console;
  test::ManualClock clock;
  BatteryKeeper keeper{clock};
};

// The program ends at each frame: the game runs on until its save is whole,
// and that save is written.
TEST(WholeSave, AGameStoppedAtAnyFrameOfItsSaveLeavesAWholeSave) {
  std::set<int> saved;
  for (int stop = kFirstStop; stop <= kLastStop; ++stop) {
    SCOPED_TRACE("stopped after frame " + std::to_string(stop));
    SavingGame folder;
    {
      KeptGame game(folder.rom());
      game.run(stop);
      const SpotSave save = game.keeper.SaveNow(game.console);
      EXPECT_TRUE(save.result) << save.result.reason();
      EXPECT_FALSE(save.midSave);
    }
    saved.insert(folder.saves().first);
  }
  EXPECT_EQ(saved, (std::set<int>{0, 1, 2})) << "the stops span the first two saves and no other";
}

// F5 during a save: the state is saved at once, the battery file once the
// game's save is whole.
TEST(WholeSave, TheBatteryWriteBesideAStateWaitsForTheSaveToBeWhole) {
  for (int stop = kFirstStop; stop <= kLastStop; stop += 3) {
    SCOPED_TRACE("F5 after frame " + std::to_string(stop));
    SavingGame folder;
    KeptGame game(folder.rom());
    game.run(stop);
    const std::optional<BatteryWriteResult> now = game.keeper.SaveWhenWhole(game.console);
    folder.saves();
    game.run(40);
    folder.saves();
    if (now) {
      EXPECT_TRUE(*now) << now->reason();
    }
  }
}

// In a child process, which never returns: the game runs under the battery
// keeper, whose writer's thread writes the autosaves, until it is killed
// after the given frame wherever that thread stands.
[[noreturn]] void RunUntilKilled(const std::string& rom, int frames) {
  KeptGame game(rom);
  game.run(frames);
  std::raise(SIGKILL);
  _exit(1);
}

// The program is killed at each frame, the battery writer's thread anywhere
// in its write: the files left are the last whole save and the one before.
TEST(WholeSave, AGameKilledAtAnyFrameOfItsSaveLeavesWholeSaves) {
  for (int kill = kFirstStop; kill <= kLastStop; ++kill) {
    SCOPED_TRACE("killed after frame " + std::to_string(kill));
    SavingGame folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunUntilKilled(folder.rom(), kill);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The backup is written before the file, so a kill between the two
    // leaves them alike; a copy still waiting when the next came was
    // dropped for it, so the backup may be older than the save before.
    const auto [file, backup] = folder.saves();
    EXPECT_LE(backup, file);
  }
}

}  // namespace
}  // namespace vantor
