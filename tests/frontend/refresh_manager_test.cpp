#include "frontend/emulation/refresh_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "persist/state.h"
#include "platform/file_lock.h"
#include "support/fake_clocks.h"
#include "support/fake_devices.h"
#include "support/split_sprites_cart.h"
#include "support/test_support.h"
#include "system/game_boy.h"
#include "video/color_tables.h"

namespace vantor {
namespace {

using namespace std::chrono_literals;

class CountingDisplay final : public FrameDisplay {
 public:
  void ShowFrame(const PictureRgb& picture) override {
    const uint8_t* centre = picture.data() + (kScreenWidth * (kScreenHeight / 2) + kScreenWidth / 2) * 3;
    centre_pixel = static_cast<uint32_t>(centre[0] << 16 | centre[1] << 8 | centre[2]);
    {
      std::lock_guard lock(m_mutex);
      m_shown = picture;
    }
    ++frames;
  }
  // The colour of screen pixel (x, y) in the last frame shown, 0xRRGGBB.
  uint32_t Colour(int x, int y) {
    std::lock_guard lock(m_mutex);
    const uint8_t* pixel = m_shown.data() + (y * kScreenWidth + x) * 3;
    return static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
  }
  std::atomic<int> frames{0};
  std::atomic<uint32_t> centre_pixel{0};

 private:
  std::mutex m_mutex;
  PictureRgb m_shown{};
};

constexpr std::initializer_list<uint8_t> kLoop = {0x18, 0xFE};  // jr -2

// The emulation thread for real, with a sound output that plays nothing.
class RefreshManagerThread : public ::testing::Test {
 protected:
  // A cartridge with battery RAM that runs code, by default a loop.
  static test::RomSpec LoopRom(std::vector<uint8_t> code = kLoop) {
    test::RomSpec spec;
    spec.code = std::move(code);
    spec.type = 0x03;      // MBC1 with RAM and battery
    spec.ram_code = 0x02;  // 8 KiB
    return spec;
  }

  std::string WriteRom(const std::string& name, const test::RomSpec& spec = LoopRom()) {
    const auto path = dir.file(name);
    test::write_file(path, test::make_rom(spec));
    return path.string();
  }

  bool Open(RefreshManager& refresh, const std::string& name, const test::RomSpec& spec = LoopRom()) {
    const std::string path = WriteRom(name, spec);
    return refresh.WithGame([&](Console& console) { return refresh.ReplaceGameLocked(console, path); }).rom.loaded;
  }

  bool WaitForFrames(int count) {
    return test::eventually([&] { return display.frames.load() >= count; });
  }

  std::unique_ptr<RefreshManager> Start(std::unique_ptr<PacingClock> clock = std::make_unique<SteadyPacingClock>()) {
    auto audio = std::make_unique<test::FakeAudioOutput>();
    this->audio = audio.get();
    return std::make_unique<RefreshManager>(display, std::move(audio), std::move(clock));
  }

  // The next stretch of left samples the device would play, asked for on
  // this thread in the audio thread's place.
  std::vector<int16_t> PlayLeft(int buffers) {
    EXPECT_TRUE(audio->started.load());
    std::vector<int16_t> left;
    int16_t frames[platform::kAudioBufferFrames * 2];
    for (int buffer = 0; buffer < buffers; ++buffer) {
      audio->fill(frames);
      for (int i = 0; i < platform::kAudioBufferFrames; ++i) left.push_back(frames[2 * i]);
    }
    return left;
  }

  test::TempDir dir;
  CountingDisplay display;
  test::FakeAudioOutput* audio = nullptr;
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
  EXPECT_TRUE(audio->started.load()) << "sound starts before any game";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
  EXPECT_EQ(display.frames.load(), 0);
}

// A device closing waits for the fill in progress, which reads the pacing
// clock: the clock must outlive the device. Each fake notes its end in a
// flag the other reads, so the order is checked without touching a freed
// object.
TEST_F(RefreshManagerThread, TheSoundDeviceStopsBeforeTheClockItsFillsRead) {
  auto clock_gone = std::make_shared<std::atomic<bool>>(false);
  auto fill_without_clock = std::make_shared<std::atomic<bool>>(false);
  class EndingClock final : public PacingClock {
   public:
    explicit EndingClock(std::shared_ptr<std::atomic<bool>> gone) : m_gone(std::move(gone)) {}
    ~EndingClock() override { m_gone->store(true); }
    uint64_t NowMicros() override { return m_steady.NowMicros(); }
    void WaitUntil(uint64_t deadline) override { m_steady.WaitUntil(deadline); }

   private:
    SteadyPacingClock m_steady;
    std::shared_ptr<std::atomic<bool>> m_gone;
  };
  class LastFillDevice final : public platform::AudioOutput {
   public:
    LastFillDevice(std::shared_ptr<std::atomic<bool>> clock_gone, std::shared_ptr<std::atomic<bool>> too_late)
        : m_clockGone(std::move(clock_gone)), m_tooLate(std::move(too_late)) {}
    bool start(Fill fill) override {
      m_fill = std::move(fill);
      return true;
    }
    // The fill a device finishes as it closes.
    ~LastFillDevice() override {
      if (m_clockGone->load()) {
        m_tooLate->store(true);
        return;
      }
      int16_t frames[platform::kAudioBufferFrames * 2];
      m_fill(frames);
    }

   private:
    std::shared_ptr<std::atomic<bool>> m_clockGone;
    std::shared_ptr<std::atomic<bool>> m_tooLate;
    Fill m_fill;
  };
  {
    RefreshManager refresh(display, std::make_unique<LastFillDevice>(clock_gone, fill_without_clock),
                           std::make_unique<EndingClock>(clock_gone));
    ASSERT_TRUE(Open(refresh, "game.gb"));
    ASSERT_TRUE(WaitForFrames(2));
  }
  EXPECT_TRUE(clock_gone->load());
  EXPECT_FALSE(fill_without_clock->load()) << "the device's last fill ran after the clock had gone";
}

// Whether the program has sound is known once the emulation thread has
// tried the device; a window asking before or after hears it once.
TEST(RefreshManagerSound, SaysWhetherTheSoundDeviceOpened) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available ? "a device" : "no device");
    CountingDisplay display;
    auto audio = std::make_unique<test::FakeAudioOutput>(available);
    test::FakeAudioOutput& device = *audio;
    RefreshManager refresh(display, std::move(audio));
    std::atomic<int> early{-1};
    refresh.WhenSoundStarted([&](bool heard) { early = heard; });
    ASSERT_TRUE(test::eventually([&] { return early.load() != -1; }));
    EXPECT_EQ(early.load(), available ? 1 : 0);
    EXPECT_TRUE(device.started.load());
    int late = -1;
    refresh.WhenSoundStarted([&](bool heard) { late = heard; });
    EXPECT_EQ(late, available ? 1 : 0) << "told at once, on this thread";
  }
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
  refresh->WithGame([](Console& console) { game_boy_of(console).machine.cart.cart_ram[0] = 1; });
  std::filesystem::create_directory(dir.file("first.sav"));
  const auto replacement =
      refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, WriteRom("second.gb")); });
  EXPECT_EQ(replacement.battery.result.error, EISDIR);
  EXPECT_FALSE(replacement.rom.loaded);
  EXPECT_EQ(refresh->WithGame([](Console& console) { return console.rom_path(); }), dir.file("first.gb").string());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, ReplacedGameKeepsItsBatteryRam) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "first.gb"));
  refresh->WithGame([](Console& console) { game_boy_of(console).machine.cart.cart_ram[0x10] = 0xA5; });

  ASSERT_TRUE(Open(*refresh, "second.gb"));
  const auto saved = test::read_file(dir.file("first.sav"));
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0x10], 0xA5);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// No key is pressed: the game's own writes to its RAM reach the battery file
// while it runs, here once the RAM has been quiet for a while.
TEST_F(RefreshManagerThread, TheBatteryFileFollowsTheGameWhileItRuns) {
  auto refresh = Start(std::make_unique<test::FastClock>());
  ASSERT_TRUE(Open(*refresh, "game.gb",
                   LoopRom({0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a,0a; ld (0000),a: RAM on
                            0x3E, 0x77, 0xEA, 0x10, 0xA0,  // ld a,77; ld (a010),a
                            0x18, 0xFE})));                // jr -2, the RAM left on
  std::vector<uint8_t> saved;
  test::eventually([&] {
    saved = test::read_file(dir.file("game.sav"));
    return saved.size() == 8192;
  });
  ASSERT_EQ(saved.size(), 8192u) << "no battery file was written";
  EXPECT_EQ(saved[0x10], 0x77);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// Two programs on one game: the second finds its saves locked and writes no
// battery file until allowed to; once the first lets go, a new load writes
// again, and holds the lock in turn.
TEST_F(RefreshManagerThread, AGameOpenElsewhereWritesNoBatteryFileUntilAllowed) {
  const std::string path = WriteRom("game.gb");
  auto other = std::make_unique<FileLock>();
  ASSERT_EQ(other->lock(dir.file("game.sav.lock").string()), FileLock::State::Held);
  auto refresh = Start();
  const auto replacement =
      refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, path); });
  ASSERT_TRUE(replacement.rom.loaded);
  EXPECT_TRUE(replacement.shared);
  const auto save = [&] {
    return refresh->WithGame([&](Console& console) {
      game_boy_of(console).machine.cart.cart_ram[0]++;
      return std::make_pair(refresh->SavesAllowedLocked(), static_cast<bool>(refresh->SaveBatteryLocked().result));
    });
  };
  EXPECT_EQ(save(), std::make_pair(false, true)) << "nothing written counts as done";
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.sav")));

  refresh->WithGame([&](Console&) { refresh->AllowSavesLocked(); });
  EXPECT_EQ(save(), std::make_pair(true, true));
  EXPECT_TRUE(std::filesystem::exists(dir.file("game.sav")));

  other.reset();
  const auto reloaded = refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, path); });
  EXPECT_FALSE(reloaded.shared);
  FileLock third;
  EXPECT_EQ(third.lock(dir.file("game.sav.lock").string()), FileLock::State::HeldElsewhere)
      << "the running game holds the lock of its saves";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
  refresh.reset();
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.sav.lock"))) << "let go, and removed";
}

// The second program plays on without saves; when the first ends, it takes
// the lock over and says that its saves are written again, so that a third
// program started then finds the game in use.
TEST_F(RefreshManagerThread, AGameWithoutSavesTakesTheLockOverOnceTheOtherProgramLetsGo) {
  const std::string path = WriteRom("game.gb");
  auto other = std::make_unique<FileLock>();
  ASSERT_EQ(other->lock(dir.file("game.sav.lock").string()), FileLock::State::Held);
  auto refresh = Start(std::make_unique<test::FastClock>());
  std::atomic<int> saves_on{0};
  refresh->SetBatteryObserver([&saves_on](const BatteryReport& report) {
    if (report.kind == BatteryReport::Kind::SavesOn) ++saves_on;
  });
  ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, path); }).shared);
  ASSERT_TRUE(WaitForFrames(200));
  EXPECT_EQ(saves_on.load(), 0) << "the other program still runs the game";
  EXPECT_FALSE(refresh->WithGame([&](Console&) { return refresh->SavesAllowedLocked(); }));

  other.reset();
  ASSERT_TRUE(test::eventually([&] { return saves_on.load() > 0; })) << "never took the lock over";
  EXPECT_TRUE(refresh->WithGame([&](Console&) { return refresh->SavesAllowedLocked(); }));
  FileLock third;
  EXPECT_EQ(third.lock(dir.file("game.sav.lock").string()), FileLock::State::HeldElsewhere);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 200));
  EXPECT_EQ(saves_on.load(), 1) << "said once";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, FailedLoadLeavesTheRunningGame) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  const auto replacement = refresh->WithGame(
      [&](Console& console) { return refresh->ReplaceGameLocked(console, dir.file("missing.gb").string()); });
  EXPECT_TRUE(replacement.battery.result);
  EXPECT_FALSE(replacement.rom.loaded);
  EXPECT_EQ(refresh->WithGame([](Console& console) { return console.rom_path(); }), dir.file("game.gb").string());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, OpeningWhilePausedShowsTheNewGameBlank) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "first.gb"));
  ASSERT_TRUE(WaitForFrames(1));
  refresh->HoldPause();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  refresh->WithGame([](Console& console) {  // the first game's last picture
    std::fill_n(game_boy_of(console).machine.unsaved.frame_buffer.get(), kFrameWidth * kFrameHeight, 0x00FFFFFFu);
  });
  display.centre_pixel = 0x00FFFFFF;
  const int frames = display.frames.load();

  ASSERT_TRUE(Open(*refresh, "second.gb"));
  EXPECT_EQ(display.frames.load(), frames + 1) << "the new game's picture, though no frame ran";
  EXPECT_EQ(display.centre_pixel.load(), 0u) << "blank until the new game draws";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, ReleaseAllInputLetsGoOfEveryButtonAndTurbo) {
  auto refresh = Start();
  refresh->Pad().Press(static_cast<uint8_t>(~0x5A));
  refresh->SetTurbo(true);
  refresh->SetRewinding(true);
  refresh->ReleaseAllInput();
  EXPECT_EQ(refresh->Pad().Held(), 0xFF);
  EXPECT_FALSE(refresh->IsTurbo());
  EXPECT_FALSE(refresh->IsRewinding());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// Sets 0xC000 to 1 once it reads a button (A, B, Select or Start) held.
const std::vector<uint8_t> kButtonWatcher = {
    0x3E, 0x10,        // loop: ld a,10 (the buttons' line)
    0xE0, 0x00,        // ldh (P1),a
    0xF0, 0x00,        // ldh a,(P1)
    0xE6, 0x0F,        // and 0f
    0xFE, 0x0F,        // cp 0f
    0x28, 0xF4,        // jr z,loop
    0x3E, 0x01,        // ld a,1
    0xEA, 0x00, 0xC0,  // ld (c000),a
    0x18, 0xED,        // jr loop
};

// The emulation thread spends most of each frame period waiting: a key
// pressed and let go in that time reaches the game all the same, held for the
// whole next frame, and a recording writes it down as that frame's.
TEST_F(RefreshManagerThread, AKeyTappedBetweenTwoFramesIsHeldForTheNextFrame) {
  const auto console_joypad = [](Console& console) { return console.joypad_state().load(); };
  const auto seen = [](Console& console) { return game_boy_of(console).machine.mem.wram[0]; };
  const uint8_t a_held = static_cast<uint8_t>(~kJoypadA);
  for (const bool recording : {false, true}) {
    SCOPED_TRACE(recording ? "recording" : "playing");
    auto refresh = Start();
    ASSERT_TRUE(Open(*refresh, "game.gb", LoopRom(kButtonWatcher)));
    ASSERT_TRUE(WaitForFrames(1));
    refresh->HoldPause();
    ASSERT_TRUE(refresh->WaitUntilHeld(10s));
    if (recording) refresh->WithGame([&](Console&) { refresh->StartRecordingLocked(); });

    refresh->Pad().Press(kJoypadA);
    refresh->Pad().Release(kJoypadA);
    EXPECT_EQ(refresh->WithGame(console_joypad), kJoypadNoneHeld) << "no frame has run since the tap";
    const int frames = display.frames.load();
    refresh->ReleasePause();
    ASSERT_TRUE(WaitForFrames(frames + 2));
    refresh->HoldPause();
    ASSERT_TRUE(refresh->WaitUntilHeld(10s));
    EXPECT_EQ(refresh->WithGame(seen), 1) << "the game read A held";
    EXPECT_EQ(refresh->WithGame(console_joypad), kJoypadNoneHeld) << "one frame long";
    if (recording) {
      const auto written = refresh->WithGame([&](Console&) { return refresh->StopRecordingLocked(); });
      ASSERT_TRUE(written.has_value());
      EXPECT_EQ(written->changes, (std::vector<JoypadChange>{{0, a_held}, {1, kJoypadNoneHeld}}));
      EXPECT_FALSE(refresh->IsRecording());
    }
    ASSERT_TRUE(StopsWithin(*refresh, 10s));
  }
}

// Keys reach the console only at frame boundaries, where a replay applies
// them too, recording or not; a key held when the recording stops stays held.
TEST_F(RefreshManagerThread, KeysReachTheGameAtFrameBoundaries) {
  const auto console_joypad = [](Console& console) { return console.joypad_state().load(); };
  const uint8_t a_held = static_cast<uint8_t>(~kJoypadA);
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  refresh->HoldPause();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  refresh->WithGame([&](Console&) { refresh->StartRecordingLocked(); });
  EXPECT_TRUE(refresh->IsRecording());

  refresh->Pad().Press(kJoypadA);
  EXPECT_EQ(refresh->WithGame(console_joypad), kJoypadNoneHeld) << "no frame has run since the press";
  const int frames = display.frames.load();
  refresh->ReleasePause();
  ASSERT_TRUE(WaitForFrames(frames + 2));
  EXPECT_EQ(refresh->WithGame(console_joypad), a_held);

  const auto recording = refresh->WithGame([&](Console&) { return refresh->StopRecordingLocked(); });
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->changes, (std::vector<JoypadChange>{{0, a_held}}));
  EXPECT_GE(recording->frames, 2);
  EXPECT_FALSE(refresh->IsRecording());
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 2));
  EXPECT_EQ(refresh->WithGame(console_joypad), a_held) << "still held";
  refresh->Pad().Release(kJoypadA);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 2));
  EXPECT_EQ(refresh->WithGame(console_joypad), kJoypadNoneHeld);
  EXPECT_FALSE(refresh->WithGame([&](Console&) { return refresh->StopRecordingLocked(); }).has_value());
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, DevicePlaysTheGameThroughTheOutputStageUnlessMuted) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "tone.gb", test::tone_rom()));
  ASSERT_TRUE(WaitForFrames(2));  // the game has programmed its tone

  const std::vector<int16_t> heard = PlayLeft(40);
  EXPECT_LT(*std::min_element(heard.begin(), heard.end()), -1000)
      << "the tone swings about 0, where the mixer alone never goes below 0";
  EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 1000);

  refresh->SetMuted(true);
  const std::vector<int16_t> muted = PlayLeft(40);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](int16_t s) { return s == 0; }));

  refresh->SetMuted(false);
  const std::vector<int16_t> again = PlayLeft(4);
  EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](int16_t s) { return s != 0; }));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// A game held still (the Pause key, or a dialog's hold) is silent rather
// than sounding its last notes for the whole pause, and its sound unit waits
// where it stood: once let go, the tone plays on from the same point.
TEST_F(RefreshManagerThread, AHeldGameIsSilentAndPlaysOnWhereItStood) {
  const auto tone_phase = [](Console& console) { return game_boy_of(console).sound.ch1.phase; };
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "tone.gb", test::tone_rom()));
  ASSERT_TRUE(WaitForFrames(2));
  const std::vector<int16_t> heard = PlayLeft(8);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](int16_t s) { return s != 0; }));

  refresh->HoldPause();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  const uint32_t phase = refresh->WithGame(tone_phase);
  const std::vector<int16_t> paused = PlayLeft(40);
  EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](int16_t s) { return s == 0; })) << "a drone";
  EXPECT_EQ(refresh->WithGame(tone_phase), phase) << "the sound unit moved on while held";

  refresh->ReleasePause();
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 2));
  const std::vector<int16_t> resumed = PlayLeft(8);
  EXPECT_TRUE(std::any_of(resumed.begin(), resumed.end(), [](int16_t s) { return s != 0; }));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// A frame that does not end (a script's box holds it) stops the game as a
// pause does, and its sound with it.
TEST_F(RefreshManagerThread, AGameThatRunsNoFrameFallsSilent) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "tone.gb", test::tone_rom()));
  ASSERT_TRUE(WaitForFrames(2));
  const std::vector<int16_t> held = refresh->WithGame([&](Console&) {
    std::this_thread::sleep_for(200ms);  // the emulation thread waits for the lock meanwhile
    return PlayLeft(40);
  });
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](int16_t s) { return s == 0; }));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// Adds one to 0xC000 at the start of each V-blank: the game's own clock.
const std::vector<uint8_t> kFrameCounter = {
    0x21, 0x00, 0xC0,  // ld hl,c000
    0xF0, 0x44,        // wait: ldh a,(LY)
    0xFE, 0x90,        // cp 144
    0x20, 0xFA,        // jr nz,wait
    0x34,              // inc (hl)
    0xF0, 0x44,        // still: ldh a,(LY)
    0xFE, 0x90,        // cp 144
    0x28, 0xFA,        // jr z,still
    0x18, 0xF1,        // jr wait
};

// Pressing P before any game, or while one plays, must not leave the next
// game (opened, reloaded or reset) standing still on a black screen.
TEST_F(RefreshManagerThread, AGameOpenedOrResetRunsThoughThePauseKeyHeldTheLastOne) {
  enum class How { Open, Reset };
  for (const How how : {How::Open, How::Reset}) {
    SCOPED_TRACE(how == How::Open ? "open" : "reset");
    auto refresh = Start();
    EXPECT_TRUE(refresh->TogglePauseKey()) << "pressed before any game";
    ASSERT_TRUE(Open(*refresh, "game.gb"));
    EXPECT_FALSE(refresh->IsPausedByKey());
    ASSERT_TRUE(WaitForFrames(display.frames.load() + 3));

    EXPECT_TRUE(refresh->TogglePauseKey());
    ASSERT_TRUE(refresh->WaitUntilHeld(10s));
    if (how == How::Open) {
      ASSERT_TRUE(Open(*refresh, "other.gb"));
    } else {
      ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ResetGameLocked(console).result; }));
    }
    EXPECT_FALSE(refresh->IsPausedByKey());
    EXPECT_TRUE(WaitForFrames(display.frames.load() + 3));
    EXPECT_TRUE(refresh->TogglePauseKey()) << "P pressed next pauses again";
    ASSERT_TRUE(StopsWithin(*refresh, 10s));
    display.frames = 0;
  }
}

TEST_F(RefreshManagerThread, ResetKeepsTheBatteryFileFirstAndStartsFromTheTop) {
  auto refresh = Start(std::make_unique<test::FastClock>());
  ASSERT_TRUE(Open(*refresh, "game.gb", LoopRom(kFrameCounter)));
  ASSERT_TRUE(WaitForFrames(20));
  refresh->WithGame([](Console& console) { game_boy_of(console).machine.cart.cart_ram[0x20] = 0x5C; });
  const uint8_t counted_before = refresh->WithGame([&](Console& console) {
    EXPECT_TRUE(refresh->ResetGameLocked(console).result);
    return game_boy_of(console).machine.mem.wram[0];
  });
  EXPECT_EQ(counted_before, 0) << "work RAM starts cleared";
  const auto saved = test::read_file(dir.file("game.sav"));
  ASSERT_EQ(saved.size(), 8192u);
  EXPECT_EQ(saved[0x20], 0x5C);
  EXPECT_EQ(refresh->WithGame([](Console& console) { return game_boy_of(console).machine.cart.cart_ram[0x20]; }), 0x5C)
      << "and read back";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, AStateLoadedWhilePausedShowsItsPictureAtOnce) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  ASSERT_TRUE(WaitForFrames(2));
  refresh->TogglePauseKey();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  // Tile 0, which covers the background, in colour 3 in the state only.
  refresh->WithGame([](Console& console) {
    std::fill_n(game_boy_of(console).machine.mem.vram.begin(), 16, 0xFF);
    EXPECT_TRUE(console.state_save(4));
    std::fill_n(game_boy_of(console).machine.mem.vram.begin(), 16, 0x00);
  });
  const int frames = display.frames.load();
  const StateLoadOutcome loaded =
      refresh->WithGame([&](Console& console) { return refresh->LoadStateLocked(console, 4); });
  ASSERT_EQ(loaded, StateLoadResult::Loaded) << loaded.cause;
  EXPECT_EQ(display.frames.load(), frames + 1);
  EXPECT_EQ(display.centre_pixel.load() & 0xFFFFFF, default_palette[3] & 0xFFFFFF);
  EXPECT_TRUE(refresh->WaitUntilHeld(0ms)) << "no frame ran for it";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// The game switches its sprites off for the bottom of the screen, so each
// frame, and the state saved after it, ends with them off: the picture of
// the state is the frame the game draws next, line by line as it draws it,
// and the game itself stays at the moment loaded.
TEST_F(RefreshManagerThread, AStateLoadedWhilePausedShowsTheSpritesItsLinesDraw) {
  auto refresh = Start();
  const std::string rom = dir.file("split.gb").string();
  test::write_file(rom, test::make_split_sprites_cart());
  ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, rom); }).rom);
  ASSERT_TRUE(WaitForFrames(3));
  refresh->TogglePauseKey();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  refresh->WithGame([](Console& console) {
    EXPECT_TRUE(console.state_save(4));
    std::fill_n(game_boy_of(console).machine.unsaved.frame_buffer.get(), kFrameWidth * kFrameHeight, 0u);
  });
  const StateLoadOutcome loaded =
      refresh->WithGame([&](Console& console) { return refresh->LoadStateLocked(console, 4); });
  ASSERT_EQ(loaded, StateLoadResult::Loaded) << loaded.cause;
  EXPECT_EQ(display.Colour(test::kSplitSpriteX, test::kShownSpriteLine), default_palette[3]) << "the sprite above";
  EXPECT_EQ(display.Colour(test::kSplitSpriteX, test::kHiddenSpriteLine), default_palette[0]) << "none below";
  const auto encoded = [&] {
    return refresh->WithGame([](Console& console) { return state_encode(game_boy_of(console).machine); });
  };
  const std::vector<uint8_t> drawn = encoded();
  refresh->WithGame([](Console& console) { return console.state_load(4); });
  EXPECT_EQ(encoded(), drawn) << "drawing it ran nothing of the game";
  EXPECT_TRUE(refresh->WaitUntilHeld(0ms)) << "no frame ran for it";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// The demo's script checks every frame: a state loaded while paused shows
// its own scene's colours at once, not those of the scene before it.
TEST_F(RefreshManagerThread, AStateLoadedWhilePausedShowsItsScenesColours) {
  const std::filesystem::path examples = std::filesystem::path(VANTOR_SOURCE_DIR) / "examples";
  for (const char* file : {"vantor-demo.gb", "VANTORDEMO.pal.ini"})
    std::filesystem::copy_file(examples / file, dir.file(file));
  const std::string rom = dir.file("vantor-demo.gb").string();
  const test::CliResult playfield = test::run_cli(
      "--no-battery --frames 20 --input-text '10 start; 11 none' --save-state 1 " + test::shell_quote(rom));
  ASSERT_EQ(playfield.status, 0) << playfield.err;
  auto refresh = Start();
  ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ReplaceGameLocked(console, rom); }).rom);
  ASSERT_TRUE(WaitForFrames(10));
  refresh->TogglePauseKey();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  const StateLoadOutcome loaded =
      refresh->WithGame([&](Console& console) { return refresh->LoadStateLocked(console, 1); });
  ASSERT_EQ(loaded, StateLoadResult::Loaded) << loaded.cause;
  EXPECT_EQ(display.Colour(0, 0), 0xB4643Cu) << "the playfield's wall, palette 4, not the title's frame";
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// On the real clock: the game's own count of frames stays small, and
// rewinding goes back one frame per period, not as fast as the host allows.
TEST_F(RefreshManagerThread, RewindingRunsTheGameBackwardsAndPlayingGoesOnFromThere) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "game.gb", LoopRom(kFrameCounter)));
  const auto counter = [&] {
    return refresh->WithGame([](Console& console) { return game_boy_of(console).machine.mem.wram[0]; });
  };
  ASSERT_TRUE(WaitForFrames(60));
  const int frames = display.frames.load();
  const uint8_t before = counter();
  ASSERT_GT(before, 40);

  refresh->SetRewinding(true);
  ASSERT_TRUE(WaitForFrames(frames + 20));
  const uint8_t rewound = counter();
  EXPECT_LT(rewound, before - 10);
  EXPECT_GT(rewound, 0) << "one frame back per frame period, not all at once";

  refresh->SetRewinding(false);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 10));
  EXPECT_GT(counter(), rewound);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// Rewound to the oldest moment kept, the game stands still there: the
// window is told once, not at every frame period the key stays held, and
// again after the game has played on.
TEST_F(RefreshManagerThread, RewindingToTheOldestMomentKeptSaysSoOnce) {
  std::atomic<int> told{0};
  auto refresh = Start();
  refresh->SetRewindStartObserver([&] { ++told; });
  ASSERT_TRUE(Open(*refresh, "game.gb", LoopRom(kFrameCounter)));
  ASSERT_TRUE(WaitForFrames(5));
  refresh->HoldPause();
  ASSERT_TRUE(refresh->WaitUntilHeld(10s));
  refresh->SetRewinding(true);
  refresh->ReleasePause();
  ASSERT_TRUE(test::eventually([&] { return told.load() == 1; }));
  std::this_thread::sleep_for(100ms);  // six frame periods more at the start
  EXPECT_EQ(told.load(), 1);

  refresh->SetRewinding(false);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 3));
  refresh->SetRewinding(true);
  EXPECT_TRUE(test::eventually([&] { return told.load() == 2; }));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

TEST_F(RefreshManagerThread, RewindingIsSilent) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "tone.gb", test::tone_rom()));
  ASSERT_TRUE(WaitForFrames(2));
  refresh->SetRewinding(true);
  const std::vector<int16_t> heard = PlayLeft(20);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int16_t s) { return s == 0; }));
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// The rules chosen apply from the next game opened or reset, never to the
// game already running.
TEST_F(RefreshManagerThread, TheChosenProfileAppliesFromTheNextLoadOrReset) {
  auto refresh = Start();
  const auto running = [&] { return refresh->WithGame([](Console& console) { return console.profile(); }); };
  refresh->SetProfile(EmulationProfile::kHardware);
  ASSERT_TRUE(Open(*refresh, "game.gb"));
  EXPECT_EQ(running(), EmulationProfile::kHardware);
  EXPECT_EQ(refresh->RunningProfile(), EmulationProfile::kHardware);

  refresh->SetProfile(EmulationProfile::kSpecified);
  EXPECT_EQ(running(), EmulationProfile::kHardware);
  ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ResetGameLocked(console).result; }));
  EXPECT_EQ(running(), EmulationProfile::kSpecified);
  EXPECT_EQ(refresh->RunningProfile(), EmulationProfile::kSpecified);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

// Each game its own rules: the chooser is asked for the game the header
// names, at its load and at each of its resets.
TEST_F(RefreshManagerThread, EachGameRunsByTheRulesChosenForIt) {
  auto refresh = Start();
  std::vector<std::optional<GameIdentity>> asked;
  refresh->SetProfileChooser([&asked](const std::optional<GameIdentity>& game) {
    asked.push_back(game);
    return game && game->title == "EXACT" ? EmulationProfile::kHardware : EmulationProfile::kSpecified;
  });
  test::RomSpec exact = LoopRom();
  exact.title = "EXACT";
  ASSERT_TRUE(Open(*refresh, "exact.gb", exact));
  EXPECT_EQ(refresh->RunningProfile(), EmulationProfile::kHardware);
  ASSERT_TRUE(Open(*refresh, "other.gb"));
  EXPECT_EQ(refresh->RunningProfile(), EmulationProfile::kSpecified);
  ASSERT_TRUE(Open(*refresh, "exact.gb", exact));
  ASSERT_TRUE(refresh->WithGame([&](Console& console) { return refresh->ResetGameLocked(console).result; }));
  EXPECT_EQ(refresh->RunningProfile(), EmulationProfile::kHardware);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[1], (GameIdentity{test::make_rom(LoopRom())[0x14D], ""}));
  EXPECT_EQ(asked[3], asked[0]);
  ASSERT_TRUE(StopsWithin(*refresh, 10s));
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// At every V-blank the game inverts BGP: its blank screen is light and dark
// on alternate frames.
test::RomSpec FlickerRom() {
  test::RomSpec spec;
  spec.code = {0xF0, 0x44, 0xFE, 0x90, 0x20, 0xFA, 0xF0, 0x47, 0x2F, 0xE0,
               0x47, 0xF0, 0x44, 0xFE, 0x90, 0x28, 0xFA, 0x18, 0xED};
  return spec;
}

uint32_t Halfway(uint32_t a, uint32_t b) {
  uint32_t mean = 0;
  for (int shift = 0; shift < 24; shift += 8) mean |= (((a >> shift & 0xFF) + (b >> shift & 0xFF) + 1) / 2) << shift;
  return mean;
}

TEST_F(RefreshManagerThread, GhostingShowsAFlickeringPictureHalfwayAndTheClipRecordsIt) {
  auto refresh = Start();
  ASSERT_TRUE(Open(*refresh, "flicker.gb", FlickerRom()));
  // The black of the blank picture shown before the game's first frame aside.
  std::set<uint32_t> seen;
  ASSERT_TRUE(test::eventually([&] {
    if (display.centre_pixel.load() != 0) seen.insert(display.centre_pixel.load());
    return seen.size() >= 2;
  }));
  ASSERT_EQ(seen.size(), 2u);
  const uint32_t halfway = Halfway(*seen.begin(), *seen.rbegin());
  refresh->SetGhosting(true);
  const NumberedFileResult clip =
      refresh->WithGame([&](Console& console) { return refresh->StartClipLocked(console); });
  ASSERT_TRUE(clip.saved) << clip.error;
  EXPECT_TRUE(refresh->IsRecordingClip());
  const int frames = display.frames.load();
  ASSERT_TRUE(WaitForFrames(frames + 30));
  EXPECT_EQ(display.centre_pixel.load(), halfway);
  const ClipResult recorded = refresh->WithGame([&](Console&) { return refresh->StopClipLocked(); });
  EXPECT_EQ(recorded.path, dir.file("flicker-1.gif").string());
  EXPECT_GE(recorded.frames, 30);
  refresh->SetGhosting(false);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 5));
  seen.clear();
  ASSERT_TRUE(test::eventually([&] {
    seen.insert(display.centre_pixel.load());
    return seen.size() >= 2;
  }));
  EXPECT_EQ(seen.count(halfway), 0u);
}

// Every wait for the next frame ends a whole period late, so that the frame
// after it is run undrawn and the one after that is on time again: the host
// shows every other frame.
class EveryOtherFrameLateClock final : public PacingClock {
 public:
  uint64_t NowMicros() override { return m_now.load(); }
  void WaitUntil(uint64_t deadline) override { m_now.store(std::max(m_now.load(), deadline + FRAME_PERIOD_US + 1)); }

 private:
  std::atomic<uint64_t> m_now{1'000'000};
};

// Shown two frames apart, a picture that flickers every frame would be
// blended with its own shade: ghosting still blends each frame with the one
// just before it, drawn or not.
TEST_F(RefreshManagerThread, GhostingStaysHalfwayWhileTheHostShowsEveryOtherFrame) {
  auto refresh = Start(std::make_unique<EveryOtherFrameLateClock>());
  refresh->SetGhosting(true);
  ASSERT_TRUE(Open(*refresh, "flicker.gb", FlickerRom()));
  const uint32_t halfway = Halfway(default_palette[0] & 0xFFFFFF, default_palette[3] & 0xFFFFFF);
  ASSERT_TRUE(WaitForFrames(display.frames.load() + 10));
  std::set<uint32_t> seen;
  const int frames = display.frames.load();
  ASSERT_TRUE(test::eventually([&] {
    seen.insert(display.centre_pixel.load());
    return display.frames.load() >= frames + 20;
  }));
  EXPECT_EQ(seen, std::set<uint32_t>{halfway});
}

}  // namespace
}  // namespace vantor
