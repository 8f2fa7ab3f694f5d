// Keeps the running game's battery file up to date while it plays, so that a
// crash, a kill or a power cut loses a few seconds of progress at most: the
// cartridge RAM is copied under the emulation lock after the frames in which
// it became due, and written by a thread of its own, so that the emulation
// never waits for the disk. And the write as the program ends, which the user
// may retry.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "frontend/emulation/frame_pacer.h"
#include "persist/battery.h"

namespace vantor {

class Console;

// When the RAM is due to be written, from what the game did to it.
class AutosavePolicy {
 public:
  // Games save by switching the RAM on, writing for a few frames and
  // switching it off: that is the moment to write. A game that leaves it on
  // is written once the RAM has been quiet for kQuietTime, longer than the
  // pauses inside a save routine; one that never stops writing to it (some
  // keep their variables there) once its oldest unsaved write is
  // kLongestDelay old. Never more than one write in kShortestGap.
  static constexpr uint64_t kQuietTime = 2'000'000;  // microseconds
  static constexpr uint64_t kLongestDelay = 5'000'000;
  static constexpr uint64_t kShortestGap = 1'000'000;

  // After each frame, with the machine's counters of RAM writes and of the RAM
  // switched off after writes, at time now: true when the RAM is due now.
  bool FrameDone(uint32_t writes, uint32_t closes, uint64_t now);
  // The RAM as it stands went to the file (or is on its way).
  void Written(uint64_t now);
  // A write failed: the RAM is due again, as soon as the gap allows.
  void WriteFailed();

 private:
  uint32_t m_writes = 0;
  uint32_t m_closes = 0;
  bool m_unsaved = false;
  bool m_closed = false;  // switched off since the first unsaved write
  uint64_t m_firstUnsaved = 0;
  uint64_t m_lastWrite = 0;
  std::optional<uint64_t> m_lastSaved;
};

// The thread that writes battery files handed to it, and the writes that
// cannot wait for it (a state save, a game replaced, the program ending).
// Two copies never reach the file out of order: a write on the spot waits
// for the one in progress and drops the copy waiting, which is older.
class BatteryWriter {
 public:
  // What puts the bytes in the file: battery_write, or a test's stand-in that
  // holds a write in progress to meet another.
  using FileWrite = std::function<WriteResult(const std::string& path, std::span<const uint8_t> bytes)>;

  explicit BatteryWriter(FileWrite write = battery_write);
  // Writes what is still waiting, then ends the thread.
  ~BatteryWriter();
  BatteryWriter(const BatteryWriter&) = delete;
  BatteryWriter& operator=(const BatteryWriter&) = delete;

  // Under the emulation lock: copies the console's RAM for the thread to
  // write, replacing a copy that still waits. Waits for no disk.
  void Submit(const Console& console);
  // Under the emulation lock: writes the console's RAM now, on this thread.
  WriteResult WriteNow(const Console& console);
  // How the thread's last write ended, when it ended one since the last call.
  std::optional<WriteResult> TakeOutcome();

 private:
  void Run();

  std::mutex m_queueMutex;  // m_pending and the flags; held only for moments
  std::condition_variable m_changed;
  BatteryImage m_pending;
  bool m_hasPending = false;
  bool m_stop = false;
  FileWrite m_write;
  std::mutex m_fileMutex;  // held while a file is written
  BatteryImage m_writing;  // the image being written, by either thread
  std::atomic<int> m_lastError{0};
  std::atomic<bool> m_hasOutcome{false};
  std::thread m_thread;
};

// The policy and the writer, on the clock of the emulation thread, which the
// user-interface thread reads too (SaveNow) and which must allow that. Every
// call is made under the emulation lock.
class BatteryKeeper {
 public:
  // Told, on the emulation thread, when the autosave starts failing, fails
  // for another reason, or works again after failing: a player must learn at
  // once that progress is not being kept, and not be told so every second.
  using AutosaveObserver = std::function<void(const WriteResult& outcome)>;

  explicit BatteryKeeper(PacingClock& clock) : m_clock(clock) {}

  // Before the emulation thread runs its first frame.
  void SetAutosaveObserver(AutosaveObserver observer) { m_observer = std::move(observer); }
  // Under the emulation lock: whether the battery file is written at all.
  // Off while another program runs the same game, unless the user allows it:
  // then nothing is written, and nothing written counts as done.
  void SetWriting(bool writing) { m_writing = writing; }
  bool Writing() const { return m_writing; }
  // Emulation thread, after each frame.
  void FrameDone(const Console& console);
  // The RAM written now, waiting for the file: before a state save is
  // reported, a game is replaced or the program ends.
  WriteResult SaveNow(const Console& console);

 private:
  void Report(const WriteResult& outcome);

  PacingClock& m_clock;
  AutosavePolicy m_policy;
  AutosaveObserver m_observer;
  int m_reportedError = 0;  // the autosave's state as last reported: 0 while it works
  bool m_writing = true;
  BatteryWriter m_writer;
};

// When the battery file cannot be written as the program ends, the user
// decides what happens: the game's progress is at stake.
enum class SaveFailureChoice { Retry, QuitWithoutSaving, Cancel };

// Runs save until it works or the user, asked with the failure each time,
// gives up on it. True when the program may end; false when the user chose
// to go back to the game.
bool SaveBeforeExit(const std::function<WriteResult()>& save,
                    const std::function<SaveFailureChoice(const WriteResult& failure)>& ask);

}  // namespace vantor
