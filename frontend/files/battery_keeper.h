// Keeps the running game's battery file up to date while it plays, so that a
// crash, a kill or a power cut loses a few seconds of progress at most: the
// cartridge RAM is copied under the emulation lock after the frames in which
// it became due, and written by a thread of its own, so that the emulation
// never waits for the disk. The RAM is taken only when it holds a whole save
// (SaveMoment): a copy taken while the game writes its save would hold parts
// of two. And the write as the program ends, which the user may retry.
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
#include "persist/save_moment.h"

namespace vantor {

class Console;

// When the RAM is due to be written, from what the game did to it.
class AutosavePolicy {
 public:
  // Never more than one write in kShortestGap (microseconds), however often
  // the game saves: the disk is spared a game that saves every few frames.
  static constexpr uint64_t kShortestGap = 1'000'000;

  enum class Due {
    No,
    Whole,    // the RAM holds a whole save
    Overdue,  // the game has written for SaveMoment::kLongestWaitFrames without a pause
  };

  // After each frame, with the game's count of RAM writes and whether its RAM
  // is switched on, at time now.
  Due FrameDone(uint32_t writes, bool ram_enabled, uint64_t now);
  // The RAM as it stands went to the file (or is on its way).
  void Written(uint64_t now);
  // A write failed: the RAM is due again, as soon as the gap allows.
  void WriteFailed();
  // A write asked for while the game writes its save (a state saved): due as
  // soon as the save is whole, the gap aside.
  void Ask() { m_asked = true; }

  SaveMoment& Moment() { return m_moment; }
  const SaveMoment& Moment() const { return m_moment; }

 private:
  SaveMoment m_moment;
  std::optional<uint64_t> m_lastSaved;
  bool m_asked = false;
};

// The thread that writes battery files handed to it, and the writes that
// cannot wait for it (a state save, a game replaced, the program ending).
// Two copies never reach the file out of order: a write on the spot waits
// for the one in progress and drops the copy waiting, which is older.
class BatteryWriter {
 public:
  // What puts the bytes in the file: battery_write, or a test's stand-in that
  // holds a write in progress to meet another.
  using FileWrite = std::function<BatteryWriteResult(const std::string& path, std::span<const uint8_t> bytes)>;

  explicit BatteryWriter(FileWrite write = battery_write);
  // Writes what is still waiting, then ends the thread.
  ~BatteryWriter();
  BatteryWriter(const BatteryWriter&) = delete;
  BatteryWriter& operator=(const BatteryWriter&) = delete;

  // Under the emulation lock: copies the console's RAM for the thread to
  // write, replacing a copy that still waits. Waits for no disk.
  void Submit(const Console& console);
  // Under the emulation lock: writes the console's RAM now, on this thread.
  BatteryWriteResult WriteNow(const Console& console);
  // How the thread's last write ended, when it ended one since the last call.
  std::optional<BatteryWriteResult> TakeOutcome();

 private:
  void Run();

  std::mutex m_queueMutex;  // m_pending, m_outcome and the flags; held only for moments
  std::condition_variable m_changed;
  BatteryImage m_pending;
  bool m_hasPending = false;
  bool m_stop = false;
  FileWrite m_write;
  std::mutex m_fileMutex;  // held while a file is written
  BatteryImage m_writing;  // the image being written, by either thread
  std::optional<BatteryWriteResult> m_outcome;
  // Whether m_outcome holds one, read without the mutex after every frame.
  std::atomic<bool> m_hasOutcome{false};
  std::thread m_thread;
};

// What the player is told of the battery file, as it happens.
struct BatteryReport {
  enum class Kind {
    Failing,         // the autosave fails, or fails for another reason than before: outcome says why
    Working,         // it works again after failing
    WrittenMidSave,  // written while the game was still writing its save (it never paused)
    BackupSkipped,   // the previous file was not kept as its backup: detail says why
    SavesOn,         // the game was open elsewhere; it no longer is, and saves are written again
    InSaveFolder,    // the first autosave of a game whose files go to the save folder: detail is the file
  };
  Kind kind = Kind::Working;
  WriteResult outcome;
  std::string detail;
};

// A battery write on the spot, for a game about to end or a state saved.
struct SpotSave {
  BatteryWriteResult result;
  bool midSave = false;  // written while the game was still writing its save
};

// The policy and the writer, on the clock of the emulation thread, which the
// user-interface thread reads too (SaveNow) and which must allow that. Every
// call is made under the emulation lock.
class BatteryKeeper {
 public:
  // Told when something about the battery file needs saying: once, when it
  // starts (a failure, a backup skipped), and not again every second.
  using Observer = std::function<void(const BatteryReport& report)>;

  explicit BatteryKeeper(PacingClock& clock) : m_clock(clock) {}

  // Before the emulation thread runs its first frame.
  void SetObserver(Observer observer) { m_observer = std::move(observer); }
  // Whether the battery file is written at all. Off while another program
  // runs the same game, unless the user allows it: then nothing is written,
  // and nothing written counts as done.
  void SetWriting(bool writing) { m_writing = writing; }
  bool Writing() const { return m_writing; }
  // Emulation thread, after each frame.
  void FrameDone(const Console& console);
  // A state was saved: the RAM is written now when it holds a whole save;
  // otherwise nothing (the write follows once the game has finished writing
  // its save, reported as the autosave reports). Nothing to write counts as
  // written.
  std::optional<BatteryWriteResult> SaveWhenWhole(const Console& console);
  // The game is about to end (replaced, reset, the program quits): it runs
  // on until its save is whole (Console::finish_save), then its RAM is
  // written now, waiting for the file.
  SpotSave SaveNow(Console& console);
  // Says it: for what the emulation lock's holder learns (saves on again).
  void Tell(const BatteryReport& report);

 private:
  // Tells the autosave's outcome, and its backup's: failures once each, and
  // the recovery.
  void Report(const BatteryWriteResult& outcome);
  // A backup not kept, once for each reason.
  void ReportBackup(const std::string& problem);
  // A write on the spot went to the file: the policy starts afresh.
  void Written(const BatteryWriteResult& result);
  // After an autosave that worked: where it went, once for each battery file
  // that is not beside its ROM.
  void ReportSaveFolder(const Console& console);

  PacingClock& m_clock;
  AutosavePolicy m_policy;
  Observer m_observer;
  int m_reportedError = 0;  // the autosave's state as last reported: 0 while it works
  std::string m_reportedBackupProblem;
  std::string m_reportedSaveFolderFile;
  bool m_midSaveReported = false;  // until the next whole save, one mid-save write is told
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
