#include "gui/refresh_manager.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>
#include <thread>

#include "core/machine.h"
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

// The emulation thread for real, without a window: wxThread needs the
// library set up, not a display.
class RefreshManagerThread : public ::testing::Test {
 protected:
  // A cartridge with battery RAM whose program loops for ever.
  std::string WriteRom(const std::string& name) {
    test::RomSpec spec;
    spec.code = {0x18, 0xFE};  // JR -2
    spec.type = 0x03;          // MBC1 with RAM and battery
    spec.ram_code = 0x02;      // 8 KiB
    const auto path = dir.file(name);
    test::write_file(path, test::make_rom(spec));
    return path.string();
  }

  bool WaitForFrames(int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (display.frames.load() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  wxInitializer library;
  test::TempDir dir;
  CountingDisplay display;
};

TEST_F(RefreshManagerThread, StopReturnsWhenNoGameWasEverLoaded) {
  RefreshManager refresh(nullptr, display);
  EXPECT_FALSE(refresh.IsRunning());
  refresh.Stop();
  EXPECT_EQ(display.frames.load(), 0);
}

TEST_F(RefreshManagerThread, LoadedGameRunsUntilPausedAndResumesAfterwards) {
  RefreshManager refresh(nullptr, display);
  ASSERT_TRUE(refresh.OpenRom(WriteRom("game.gb")));
  EXPECT_TRUE(refresh.IsRunning());
  ASSERT_TRUE(WaitForFrames(3));

  refresh.HoldPause();
  std::this_thread::sleep_for(50ms);  // lets a frame in progress finish
  const int paused_at = display.frames.load();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(display.frames.load(), paused_at);

  refresh.ReleasePause();
  EXPECT_TRUE(WaitForFrames(paused_at + 3));
  refresh.Stop();
}

TEST_F(RefreshManagerThread, StopReturnsWhilePausedByThePauseKey) {
  RefreshManager refresh(nullptr, display);
  ASSERT_TRUE(refresh.OpenRom(WriteRom("game.gb")));
  ASSERT_TRUE(WaitForFrames(1));
  refresh.HoldPause();
  refresh.Stop();
}

TEST_F(RefreshManagerThread, StopReturnsWhileTheDialogAndThePauseKeyHold) {
  RefreshManager refresh(nullptr, display);
  ASSERT_TRUE(refresh.OpenRom(WriteRom("game.gb")));
  ASSERT_TRUE(WaitForFrames(1));
  refresh.HoldPause();
  const PauseHold dialog_hold(refresh);
  refresh.Stop();
}

TEST_F(RefreshManagerThread, ReplacedGameKeepsItsBatteryRam) {
  RefreshManager refresh(nullptr, display);
  ASSERT_TRUE(refresh.OpenRom(WriteRom("first.gb")));
  refresh.WithMachine([](Machine& machine) { machine.cart_ram[0x10] = 0xA5; });

  ASSERT_TRUE(refresh.OpenRom(WriteRom("second.gb")));
  const auto saved = test::read_file(dir.file("first.sav"));
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0x10], 0xA5);
  refresh.Stop();
}

TEST_F(RefreshManagerThread, BatteryRamIsWrittenAfterStop) {
  RefreshManager refresh(nullptr, display);
  ASSERT_TRUE(refresh.OpenRom(WriteRom("game.gb")));
  ASSERT_TRUE(WaitForFrames(1));
  refresh.Stop();
  refresh.WithMachine([](Machine& machine) { machine.cart_ram[0] = 0x3C; });
  refresh.SaveBattery();
  const auto saved = test::read_file(dir.file("game.sav"));
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0], 0x3C);
}

}  // namespace
}  // namespace vantor
