#include "frontend/refresh_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

using namespace std::chrono_literals;

class CountingDisplay final : public FrameDisplay {
 public:
  void ShowFrame(const uint32_t* frame_buffer) override {
    if (frame_buffer != nullptr) ++frames;
  }
  std::atomic<int> frames{0};
};

// Time passes only as frames wait for it, so that seconds of it go by in
// moments while the frames run back to back.
class FastClock final : public PacingClock {
 public:
  uint64_t NowMicros() override { return m_now.load(); }
  void WaitUntil(uint64_t deadline) override {
    uint64_t now = m_now.load();
    while (now < deadline && !m_now.compare_exchange_weak(now, deadline)) {
    }
  }

 private:
  std::atomic<uint64_t> m_now{1'000'000};
};

constexpr std::initializer_list<uint8_t> kLoop = {0x18, 0xFE};  // jr -2

// The emulation thread for real, with a sound output that plays nothing.
class RefreshManagerThread : public ::testing::Test {
 protected:
  // A cartridge with battery RAM whose program runs code, by default a loop.
  std::string WriteRom(const std::string& name, std::vector<uint8_t> code = kLoop) {
    test::RomSpec spec;
    spec.code = std::move(code);
    spec.type = 0x03;          // MBC1 with RAM and battery
    spec.ram_code = 0x02;      // 8 KiB
    const auto path = dir.file(name);
    test::write_file(path, test::make_rom(spec));
    return path.string();
  }

  bool Open(RefreshManager& refresh, const std::string& name, std::vector<uint8_t> code = kLoop) {
    const std::string path = WriteRom(name, std::move(code));
    return refresh.WithGame([&](GameBoy& game_boy) { return refresh.ReplaceGameLocked(game_boy, path); }).loaded;
  }

  bool WaitForFrames(int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (display.frames.load() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::unique_ptr<RefreshManager> Start(std::unique_ptr<PacingClock> clock = std::make_unique<SteadyPacingClock>()) {
    auto audio = std::make_unique<test::FakeAudioOutput>();
    audio_started = &audio->started;
    return std::make_unique<RefreshManager>(display, std::move(audio), std::move(clock));
  }

  test::TempDir dir;
  CountingDisplay display;
  const std::atomic<bool>* audio_started = nullptr;
};

// Stop must return promptly whatever holds the thread; a hang fails here
// rather than at the test runner's time limit.
bool StopsWithin(RefreshManager& refresh, std::chrono::seconds limit) {
  auto stopped = std::async(std::launch::async, [&refresh] { refresh.Stop(); });
  return stopped.wait_for(limit) == std::future_status::ready;
}

TEST_F(RefreshManagerThread, StopReturnsWhenNoGameWasEverLoaded) {
  auto refresh = Start();
  EXPECT_FALSE(refresh->IsRunning());
  EXPECT_TRUE(refresh->WaitUntilHeld(10s)) << "the thread waits at the run gate";
  EXPECT_TRUE(audio_started->load()) << "sound starts before any game";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
  EXPECT_EQ(display.frames.load(), 0);
}

TEST_F(RefreshManagerThread, LoadedGameRunsUntilPausedAndResumesAfterwards) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  EXPECT_TRUE(refresh->IsRunning());
  ASSERT_TRUE(WaitForFrames(3));

  refresh->HoldPause();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  const int paused_at = display.frames.load();
  EXPECT_TRUE(refresh->WaitUntilHeld(0ms)) << "still standing at the gate";
  EXPECT_EQ(display.frames.load(), paused_at);

  refresh->ReleasePause();
  EXPECT_TRUE(WaitForFrames(paused_at + 3));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, StopReturnsWhilePaused) {
  for (const int holds : {1, 2}) {  // the Pause key, then with a dialog's hold too
    SCOPED_TRACE(holds);
    auto refresh = Start();
    ASSERT_TRUE(Open(*refresh, "game.gb"));
    ASSERT_TRUE(WaitForFrames(1));
    for (int i = 0; i < holds; ++i) refresh->HoldPause();
    ASSERT_TRUE(StopsWithin(*refresh, 10s));
  }
}

TEST_F(RefreshManagerThread, AGameWhoseBatteryFileCannotBeWrittenIsNotReplaced) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "first.gb"));
  refresh->WithGame([](GameBoy& game_boy) { game_boy.machine.cart_ram[0] = 1; });
  std::filesystem::create_directory(dir.file("first.sav"));
  const auto replacement = refresh->WithGame(
      [&](GameBoy& game_boy) { return refresh->ReplaceGameLocked(game_boy, WriteRom("second.gb")); });
  EXPECT_EQ(replacement.battery.error, EISDIR);
  EXPECT_FALSE(replacement.loaded);
  EXPECT_EQ(refresh->WithGame([](GameBoy& game_boy) { return game_boy.machine.rom_path; }),
            dir.file("first.gb").string());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, ReplacedGameKeepsItsBatteryRam) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "first.gb"));
  refresh->WithGame([](GameBoy& game_boy) { game_boy.machine.cart_ram[0x10] = 0xA5; });

  ASSERT_TRUE(Open(*refresh, "second.gb"));
  const auto saved = test::read_file(dir.file("first.sav"));
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0x10], 0xA5);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// No key is pressed: the game's own writes to its RAM reach the battery file
// while it runs, here once the RAM has been quiet for a while.
TEST_F(RefreshManagerThread, TheBatteryFileFollowsTheGameWhileItRuns) {
  auto refresh = Start(std::make_unique<FastClock>());
  ASSERT_TRUE(Open(*refresh, "game.gb",
                   {0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a,0a; ld (0000),a: RAM on
                    0x3E, 0x77, 0xEA, 0x10, 0xA0,  // ld a,77; ld (a010),a
                    0x18, 0xFE}));                 // jr -2, the RAM left on
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::vector<uint8_t> saved;
  while (saved.size() != 8192 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    saved = test::read_file(dir.file("game.sav"));
  }
  ASSERT_EQ(saved.size(), 8192u) << "no battery file was written";
  EXPECT_EQ(saved[0x10], 0x77);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, FailedLoadLeavesTheRunningGame) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  const auto replacement = refresh->WithGame(
      [&](GameBoy& game_boy) { return refresh->ReplaceGameLocked(game_boy, dir.file("missing.gb").string()); });
  EXPECT_TRUE(replacement.battery);
  EXPECT_FALSE(replacement.loaded);
  EXPECT_EQ(refresh->WithGame([](GameBoy& game_boy) { return game_boy.machine.rom_path; }),
            dir.file("game.gb").string());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

}  // namespace
}  // namespace vantor
