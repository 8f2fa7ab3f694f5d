// When the running game's RAM goes to its battery file, on a clock the test
// moves frame by frame.
#include "frontend/files/battery_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/machine.h"
#include "support/fake_clocks.h"
#include "support/read_only_folder.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr uint64_t kFrame = 16667;  // microseconds

// What the game does to its RAM in one frame.
enum class Ram {
  Idle,           // nothing
  Write,          // writes, and leaves the RAM on
  WriteAndClose,  // writes, and switches the RAM off
};

struct AutosaveCase {
  std::string name;
  std::vector<Ram> frames;
  std::vector<int> whole;    // the frames after which the RAM is written whole
  std::vector<int> overdue;  // those after which it is written in the middle of the game's writes
};

// n frames of the same.
std::vector<Ram> repeat(Ram ram, int n) { return std::vector<Ram>(n, ram); }

std::vector<Ram> operator+(std::vector<Ram> a, const std::vector<Ram>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A save in parts, as many games write one: each part switches the RAM on,
// writes and switches it off, then the game waits two frames.
std::vector<Ram> save_in_parts(int parts) {
  std::vector<Ram> frames;
  for (int part = 0; part < parts; ++part) frames = frames + repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 2);
  return frames;
}

// Frames of 1/60 s: the RAM switched off is whole after 6 quiet frames, left
// on after 60; writes never quiet are taken after 300; the gap of 1 s is 60.
const AutosaveCase kCases[] = {
    {"NothingWrittenNothingDue", repeat(Ram::Idle, 400), {}, {}},
    {"ASaveSwitchedOffIsWholeOnceTheRamStaysOff",
     repeat(Ram::Idle, 10) + repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 20),
     {16},
     {}},
    // The first part switches the RAM off after its writes: a moment that
    // holds a quarter of the new save and three of the old.
    {"ASaveInPartsIsWholeOnlyAfterItsLastPart", save_in_parts(4) + repeat(Ram::Idle, 20), {15}, {}},
    {"TheRamLeftOnIsWholeAfterASecondOfQuiet", repeat(Ram::Write, 1) + repeat(Ram::Idle, 100), {60}, {}},
    {"TheQuietTimeStartsAgainWithEachWrite",
     repeat(Ram::Write, 1) + repeat(Ram::Idle, 50) + repeat(Ram::Write, 1) + repeat(Ram::Idle, 70),
     {111},
     {}},
    {"WritesNeverQuietAreTakenFiveSecondsAfterTheFirst", repeat(Ram::Write, 700), {}, {299, 599}},
    {"AtMostOneWriteASecond",
     repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 9) + repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 100),
     {6, 66},
     {}},
    // The next save begins during the gap after a write and is still under
    // way when the gap ends: it is taken once it is whole, not at the gap's end.
    {"ASaveUnderWayWhenTheGapEndsIsTakenWhole",
     repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 9) + save_in_parts(30) + repeat(Ram::Idle, 20),
     {6, 103},
     {}},
};

void PrintTo(const AutosaveCase& c, std::ostream* out) { *out << c.name; }

// Plays the frames through a policy, writing the RAM whenever it is due;
// before frame ask_at, a state save asks for it.
struct Played {
  std::vector<int> whole;
  std::vector<int> overdue;
};
Played play(const std::vector<Ram>& frames, int ask_at = -1) {
  AutosavePolicy policy;
  uint32_t writes = 0;
  bool ram_on = false;
  uint64_t now = 5'000'000;
  Played played;
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    if (static_cast<int>(frame) == ask_at) policy.Ask();
    const Ram ram = frames[frame];
    if (ram != Ram::Idle) {
      writes += 3;
      ram_on = ram == Ram::Write;
    }
    const AutosavePolicy::Due due = policy.FrameDone(writes, ram_on, now);
    if (due == AutosavePolicy::Due::Whole) played.whole.push_back(static_cast<int>(frame));
    if (due == AutosavePolicy::Due::Overdue) played.overdue.push_back(static_cast<int>(frame));
    if (due != AutosavePolicy::Due::No) policy.Written(now);
    now += kFrame;
  }
  return played;
}

class Autosave : public ::testing::TestWithParam<AutosaveCase> {};

TEST_P(Autosave, IsDueAfterTheExpectedFrames) {
  const Played played = play(GetParam().frames);
  EXPECT_EQ(played.whole, GetParam().whole);
  EXPECT_EQ(played.overdue, GetParam().overdue);
}

INSTANTIATE_TEST_SUITE_P(Frames, Autosave, ::testing::ValuesIn(kCases),
                         test::named_cases([](const AutosaveCase& c) { return c.name; }));

TEST(Autosave, AFailedWriteIsDueAgainOnceTheGapHasPassed) {
  AutosavePolicy policy;
  ASSERT_EQ(policy.FrameDone(1, false, 0), AutosavePolicy::Due::No);
  for (int frame = 1; frame <= SaveMoment::kClosedQuietFrames; ++frame) policy.FrameDone(1, false, frame);
  ASSERT_EQ(policy.FrameDone(1, false, 7), AutosavePolicy::Due::Whole);
  policy.Written(7);
  policy.WriteFailed();
  EXPECT_EQ(policy.FrameDone(1, false, 7 + AutosavePolicy::kShortestGap - 1), AutosavePolicy::Due::No);
  EXPECT_EQ(policy.FrameDone(1, false, 7 + AutosavePolicy::kShortestGap), AutosavePolicy::Due::Whole);
}

// F5 in the middle of a save: the battery write beside the state waits for
// the save to be whole, but not for the gap after the last write.
TEST(Autosave, AWriteAskedForDuringASaveIsTakenAsSoonAsTheSaveIsWhole) {
  const std::vector<Ram> frames =
      repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 9) + save_in_parts(4) + repeat(Ram::Idle, 60);
  EXPECT_EQ(play(frames, 12).whole, (std::vector<int>{6, 25}));
  EXPECT_EQ(play(frames).whole, (std::vector<int>{6, 66})) << "unasked, the gap holds it back";
}

// The writer thread's promises: a write on the spot always ends up in the
// file (an older copy waiting is dropped, never written after it), a copy
// still waiting at the end is written, and a failed write is reported once.
class BatteryWriterTest : public ::testing::Test {
 protected:
  BatteryWriterTest() {
    machine->unsaved.rom_path = dir.file("game.gb").string();
    machine->cart.cart_ram_size = kRamSize;
  }

  // The whole RAM filled with value.
  const Console& ram_of(uint8_t value) {
    std::fill_n(machine->cart.cart_ram.begin(), kRamSize, value);
    return *console;
  }

  // A save of the game, past the gap between writes and whole once the RAM
  // has been off for a few frames.
  void save_game(BatteryKeeper& keeper, test::ManualClock& clock) {
    ++machine->unsaved.cart_ram_writes;
    for (int frame = 0; frame <= SaveMoment::kClosedQuietFrames; ++frame) {
      clock.now += AutosavePolicy::kShortestGap;
      keeper.FrameDone(*console);
    }
  }

  // The first byte of the battery file, or -1 when there is none.
  int file_byte() const {
    const std::vector<uint8_t> bytes = test::read_file(dir.file("game.sav"));
    return bytes.empty() ? -1 : bytes.front();
  }

  static constexpr uint32_t kRamSize = 8192;
  test::TempDir dir;
  std::unique_ptr<Console> console = std::make_unique<Console>();
  Machine* machine = &game_boy_of(*console).machine;
};

// The writer's thread may not have taken the older copy yet, or may be
// writing it, when the write on the spot comes. Ending the writer joins its
// thread, which first writes whatever it still holds: whichever way the two
// met, nothing of the older copy may reach the file after the newer one.
TEST_F(BatteryWriterTest, AWriteOnTheSpotIsNeverOvertakenByAnOlderCopy) {
  for (uint8_t round = 1; round <= 20; ++round) {
    {
      BatteryWriter writer;
      writer.Submit(ram_of(static_cast<uint8_t>(2 * round)));
      ASSERT_TRUE(writer.WriteNow(ram_of(static_cast<uint8_t>(2 * round + 1))));
    }
    ASSERT_EQ(file_byte(), 2 * round + 1) << "round " << int{round};
  }
}

// A stand-in for the file write that holds the first write inside until the
// test lets it go, and keeps the first byte of every image in the order the
// writes began, and how many were ever in progress at once.
class HeldFileWrite {
 public:
  WriteResult Write(std::span<const uint8_t> bytes) {
    std::unique_lock lock(m_mutex);
    m_order.push_back(bytes.front());
    m_mostAtOnce = std::max(m_mostAtOnce, ++m_inProgress);
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
    --m_inProgress;
    return {};
  }
  // Waits at most timeout for the writes begun to reach count.
  bool WaitForWrites(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_order.size() >= count; });
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  std::vector<uint8_t> Order() {
    std::lock_guard lock(m_mutex);
    return m_order;
  }
  int MostAtOnce() {
    std::lock_guard lock(m_mutex);
    return m_mostAtOnce;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<uint8_t> m_order;
  int m_inProgress = 0;
  int m_mostAtOnce = 0;
  bool m_released = false;
};

// The interleaving the test above leaves to chance, forced: the thread is
// inside the write of an older copy, a newer copy waits behind it, and then
// the write on the spot comes. It must wait for the write in progress, and
// the copy that waited may go before it but never after.
TEST_F(BatteryWriterTest, AWriteOnTheSpotWaitsForTheWriteInProgress) {
  HeldFileWrite held;
  {
    BatteryWriter writer([&held](const std::string&, std::span<const uint8_t> bytes) {
      return BatteryWriteResult{held.Write(bytes), {}};
    });
    writer.Submit(ram_of(1));
    ASSERT_TRUE(held.WaitForWrites(1, std::chrono::seconds(10))) << "the thread never began its write";
    writer.Submit(ram_of(2));
    const Console& newest = ram_of(3);
    std::thread on_the_spot([&] { EXPECT_TRUE(writer.WriteNow(newest)); });
    // A write on the spot that did not wait would begin beside the one held.
    EXPECT_FALSE(held.WaitForWrites(2, std::chrono::milliseconds(100))) << "it began during the older write";
    held.Release();
    on_the_spot.join();
  }
  const std::vector<uint8_t> order = held.Order();
  EXPECT_EQ(held.MostAtOnce(), 1);
  EXPECT_TRUE(order == (std::vector<uint8_t>{1, 3}) || order == (std::vector<uint8_t>{1, 2, 3}))
      << "writes began in the order " << testing::PrintToString(order);
}

TEST_F(BatteryWriterTest, ACopyStillWaitingIsWrittenAtTheEnd) {
  {
    BatteryWriter writer;
    writer.Submit(ram_of(0x5A));
  }
  EXPECT_EQ(file_byte(), 0x5A);
}

TEST_F(BatteryWriterTest, AFailedWriteIsReportedOnce) {
  machine->unsaved.rom_path = dir.file("gone/game.gb").string();
  BatteryWriter writer;
  writer.Submit(ram_of(1));
  std::optional<BatteryWriteResult> outcome;
  ASSERT_TRUE(test::eventually([&] { return (outcome = writer.TakeOutcome()).has_value(); }));
  EXPECT_EQ(outcome->error, ENOENT);
  EXPECT_FALSE(writer.TakeOutcome());
}

// The player hears of an autosave failure once, with its reason, however
// often it fails again, and once more when saving works again.
TEST_F(BatteryWriterTest, TheAutosaveReportsAFailureOnceAndItsRecovery) {
  machine->unsaved.rom_path = dir.file("gone/game.gb").string();
  test::ManualClock clock;
  std::vector<std::pair<BatteryReport::Kind, int>> reported;
  BatteryKeeper keeper(clock);
  keeper.SetObserver(
      [&reported](const BatteryReport& report) { reported.emplace_back(report.kind, report.outcome.error); });
  // Saves of the game until the observer has heard count reports or the
  // saves are made.
  const auto play = [&](size_t count, int saves) {
    for (int save = 0; save < saves && reported.size() < count; ++save) {
      save_game(keeper, clock);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  constexpr int kPlenty = 5000;
  using Kind = BatteryReport::Kind;
  play(1, kPlenty);
  play(2, 50);  // fifty more failures: nothing new to tell
  EXPECT_EQ(reported, (std::vector<std::pair<Kind, int>>{{Kind::Failing, ENOENT}}));

  std::filesystem::create_directory(dir.file("gone"));
  play(2, kPlenty);
  EXPECT_EQ(reported, (std::vector<std::pair<Kind, int>>{{Kind::Failing, ENOENT}, {Kind::Working, 0}}));
}

// A directory where the backup goes costs every autosave its backup: the
// player is told once, not at each save, and the saves go on.
TEST_F(BatteryWriterTest, ABackupThatCannotBeKeptIsToldOnce) {
  test::write_file(dir.file("game.sav"), std::vector<uint8_t>(kRamSize, 0));
  std::filesystem::create_directory(dir.file("game.sav.bak"));
  test::ManualClock clock;
  std::vector<BatteryReport::Kind> reported;
  BatteryKeeper keeper(clock);
  keeper.SetObserver([&reported](const BatteryReport& report) { reported.push_back(report.kind); });
  for (uint8_t save = 1; save <= 5; ++save) {
    ram_of(save);
    save_game(keeper, clock);
    ASSERT_TRUE(test::eventually([&] { return file_byte() == save; })) << "save " << int{save};
    keeper.FrameDone(*console);  // takes the outcome of the write
  }
  EXPECT_EQ(reported, std::vector<BatteryReport::Kind>{BatteryReport::Kind::BackupSkipped});
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("game.sav.bak")));
}

// A game in a read-only folder autosaves into the save folder, and its first
// save there says so, once.
TEST_F(BatteryWriterTest, TheFirstAutosaveInTheSaveFolderIsToldOnce) {
  const std::filesystem::path roms = dir.file("roms");
  std::filesystem::create_directory(roms);
  machine->unsaved.rom_path = (roms / "game.gb").string();
  const test::ScopedVariable xdg("XDG_DATA_HOME", dir.file("data").c_str());
  const test::WithoutPermissionOverride without_override;
  std::filesystem::permissions(roms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::filesystem::path saved = dir.file("data/vantor/saves/game.sav");
  test::ManualClock clock;
  std::vector<BatteryReport> reported;
  BatteryKeeper keeper(clock);
  keeper.SetObserver([&reported](const BatteryReport& report) { reported.push_back(report); });
  for (uint8_t save = 1; save <= 3; ++save) {
    ram_of(save);
    save_game(keeper, clock);
    ASSERT_TRUE(test::eventually([&] {
      const std::vector<uint8_t> bytes = test::read_file(saved);
      return !bytes.empty() && bytes.front() == save;
    })) << "save "
        << int{save};
    keeper.FrameDone(*console);  // takes the outcome of the write
  }
  std::filesystem::permissions(roms, std::filesystem::perms::owner_all);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].kind, BatteryReport::Kind::InSaveFolder);
  EXPECT_EQ(reported[0].detail, saved.string());
}

struct ExitCase {
  std::string name;
  std::vector<int> errors;                 // of the writes in turn; 0 for one that works
  std::vector<SaveFailureChoice> choices;  // of the user after each failure
  bool may_end;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

const ExitCase kExitCases[] = {
    {"Written", {0}, {}, true},
    {"RetriedUntilWritten", {ENOSPC, ENOSPC, 0}, {SaveFailureChoice::Retry, SaveFailureChoice::Retry}, true},
    {"QuitWithoutSaving", {EACCES}, {SaveFailureChoice::QuitWithoutSaving}, true},
    {"BackToTheGame", {EACCES, EIO}, {SaveFailureChoice::Retry, SaveFailureChoice::Cancel}, false},
};

class ExitSave : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitSave, AsksAfterEachFailureWithItsReason) {
  const ExitCase& c = GetParam();
  size_t writes = 0;
  std::vector<int> asked_about;
  const bool may_end = SaveBeforeExit([&] { return WriteResult{c.errors.at(writes++)}; },
                                      [&](const WriteResult& failure) {
                                        asked_about.push_back(failure.error);
                                        return c.choices.at(asked_about.size() - 1);
                                      });
  EXPECT_EQ(may_end, c.may_end);
  EXPECT_EQ(writes, c.errors.size());
  std::vector<int> failures;
  for (const int error : c.errors) {
    if (error != 0) failures.push_back(error);
  }
  EXPECT_EQ(asked_about, failures);
}

INSTANTIATE_TEST_SUITE_P(Choices, ExitSave, ::testing::ValuesIn(kExitCases),
                         test::named_cases([](const ExitCase& c) { return c.name; }));

}  // namespace
}  // namespace vantor
