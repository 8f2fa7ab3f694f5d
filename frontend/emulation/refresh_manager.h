// The emulation thread: runs the console one frame at a time on the frame
// schedule, hands each drawn frame to the display, and carries the gates, the
// emulation lock and the turbo flag through which the user-interface thread
// holds, pauses and stops it. Written on the standard library alone, so that
// any front end (and the tests) can drive it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/profile.h"
#include "frontend/emulation/emulation_gates.h"
#include "frontend/emulation/emulation_lock.h"
#include "frontend/emulation/frame_pacer.h"
#include "frontend/emulation/rewind_buffer.h"
#include "frontend/files/battery_keeper.h"
#include "frontend/input/input_recorder.h"
#include "frontend/input/pad_latch.h"
#include "frontend/picture/clip_recorder.h"
#include "frontend/picture/lcd_ghosting.h"
#include "frontend/picture/picture.h"
#include "frontend/picture/video_snapshot_feed.h"
#include "persist/state.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "system/console.h"
#include "video/frame_rgb.h"

namespace vantor {

class RefreshManager {
 public:
  // Starts the thread, which starts the audio output and then waits at the
  // run gate until a game is loaded. Throws std::system_error when the thread
  // cannot be started.
  RefreshManager(FrameDisplay& display, std::unique_ptr<platform::AudioOutput> audio,
                 std::unique_ptr<PacingClock> clock = std::make_unique<SteadyPacingClock>());
  ~RefreshManager();
  RefreshManager(const RefreshManager&) = delete;
  RefreshManager& operator=(const RefreshManager&) = delete;

  // User-interface thread only, from here on.
  void HoldPause();
  void ReleasePause();
  // Ends and joins the thread, whatever holds are taken; later calls do nothing.
  void Stop();

  // The Pause key's own hold, taken and released in turn. Returns whether
  // the game is now held by it.
  bool TogglePauseKey();
  bool IsPausedByKey() const { return m_pausedByKey; }

  // A game has been loaded and runs (possibly paused).
  bool IsRunning() const { return m_running.load(); }
  void SetTurbo(bool turbo) { m_turbo.store(turbo); }
  bool IsTurbo() const { return m_turbo.load(); }
  // How fast turbo runs: a frame speed of the pacer, by default unlimited.
  void SetFastForwardSpeed(int speed) { m_fastForwardSpeed.store(speed); }
  // While set, the game runs backwards through the states the frames left
  // behind, one frame's worth per frame period, in silence.
  void SetRewinding(bool rewinding) { m_rewinding.store(rewinding); }
  bool IsRewinding() const { return m_rewinding.load(); }
  // observer hears whether the sound device could be opened: at once on
  // this thread when that is known already, otherwise on the emulation
  // thread as soon as it is. A program without a device plays on, silent.
  void WhenSoundStarted(std::function<void(bool available)> observer);

  // Before the first game is loaded: observer hears, on the emulation thread,
  // when rewinding has reached the oldest moment kept and the game stands
  // still there; once until the game has played a frame again.
  void SetRewindStartObserver(std::function<void()> observer) { m_rewindStartObserver = std::move(observer); }
  // Muted, the sound unit plays on unheard, so that unmuting brings back the
  // game's sound where it stands rather than where it was muted. (Held by a
  // pause instead, it stands still with the game: see FillAudio.)
  void SetMuted(bool muted) { m_muted.store(muted); }
  // While set, each frame shown is blended with the one before, as the
  // DMG's slow LCD shows them; the console's picture is left as drawn.
  void SetGhosting(bool ghosting) { m_ghostingOn.store(ghosting); }
  // As if every key had gone up: the eight buttons released, turbo and
  // rewinding ended. Any thread.
  void ReleaseAllInput();
  // Where keys and controllers press and release the buttons; the console
  // takes them at the start of each frame, where a replay applies them too.
  PadLatch& Pad() { return m_pad; }

  // With the emulation lock held, right after a ROM's load: records the pad
  // from the game's first frame, where the headless runner starts too.
  void StartRecordingLocked();
  // With the emulation lock held: ends the recording and gives what it
  // recorded; nothing when none runs. The buttons held stay held.
  std::optional<InputRecording> StopRecordingLocked();
  bool IsRecording() const { return m_recorder.IsRecording(); }

  // With the emulation lock held: records the picture as shown, one frame
  // per frame period, into a new GIF beside the ROM until StopClipLocked.
  NumberedFileResult StartClipLocked(const Console& console) { return m_clip.Start(console.rom_path()); }
  ClipResult StopClipLocked() { return m_clip.Stop(); }
  bool IsRecordingClip() const { return m_clip.IsRecording(); }

  // The video-memory views' snapshots, taken after each drawn frame while
  // a view wants them.
  VideoSnapshotFeed& VideoFeed() { return m_videoFeed; }

  // Runs action on the console between two frames, under the emulation lock.
  template <typename Action>
  decltype(auto) WithGame(Action&& action) {
    std::lock_guard lock(m_frameLock);
    return action(*m_console);
  }

  // WithGame, unless the emulation thread holds the lock for longer than
  // timeout (a script's message box waits to be closed): then nothing, and
  // action does not run. The user-interface thread never freezes on it.
  template <typename Action>
  auto TryWithGame(std::chrono::milliseconds timeout, Action&& action)
      -> std::optional<decltype(action(std::declval<Console&>()))> {
    std::unique_lock lock(m_frameLock, timeout);
    if (!lock.owns_lock()) return std::nullopt;
    return action(*m_console);
  }

  // Before the first game is loaded: observer hears, mostly on the
  // emulation thread, what the player must learn of the battery file: the
  // autosave failing and working again, a save written while the game was
  // still writing it, a backup not kept, saves on again.
  void SetBatteryObserver(BatteryKeeper::Observer observer) { m_battery.SetObserver(std::move(observer)); }

  // With the emulation lock held, as the program ends: writes the running
  // game's battery file now (a copy the emulation thread made may still be
  // on its way; it is older and is dropped), once the game has finished the
  // save it may be writing. Nothing due counts as written.
  SpotSave SaveBatteryLocked();
  // With the emulation lock held, beside a state save: writes the battery
  // file now when the game is not writing its save; nothing, and it follows
  // once the game has finished, when it is.
  std::optional<BatteryWriteResult> SaveBatteryWhenWholeLocked() { return m_battery.SaveWhenWhole(*m_console); }

  struct Replacement {
    SpotSave battery;  // writing the running game's battery file; none due counts as written
    RomLoad rom;       // loaded: the new game runs; otherwise the running one is untouched
    // Another program runs the same game (it holds the lock of its saves):
    // this one writes neither battery file nor state until AllowSavesLocked,
    // or until that program lets go (then the observer hears SavesOn).
    bool shared = false;
  };
  // With the emulation lock held (inside WithGame): keeps the running game's
  // battery RAM, then loads path in its place and lets the emulation run it,
  // also when the Pause key held the game before (a game just opened that
  // shows nothing would look hung). When the battery file cannot be written,
  // the running game goes on and nothing is loaded: replacing it would lose
  // the game's progress. The lock of the game's saves is held while it runs,
  // so that a second program on it, or on a ROM that shares its saves, can
  // tell.
  Replacement ReplaceGameLocked(Console& console, const std::string& path);

  // With the emulation lock held: the running game starts again from power
  // on, its battery file written first (when that fails, the game goes on
  // and the result says why); the Pause key's hold ends as for a game opened.
  SpotSave ResetGameLocked(Console& console);

  // How each game opened or reset chooses its rules: from the game its
  // header names (nothing when the header cannot be read), called under the
  // emulation lock on the user-interface thread. The specified rules for
  // every game until set. SetProfile gives every game the same rules.
  using ProfileChooser = std::function<EmulationProfile(const std::optional<GameIdentity>& game)>;
  void SetProfileChooser(ProfileChooser chooser) { m_profileChooser = std::move(chooser); }
  void SetProfile(EmulationProfile profile) {
    SetProfileChooser([profile](const std::optional<GameIdentity>&) { return profile; });
  }
  // The rules the running game was started with (user-interface thread).
  EmulationProfile RunningProfile() const { return m_runningProfile; }

  // With the emulation lock held: a game without a script is drawn in
  // palette from now on; a game the Pause key holds shows it at once, as the
  // frame it draws next (as for a state loaded).
  void SetPaletteLocked(Console& console, const DmgPalette& palette);

  // With the emulation lock held: loads the slot's state and shows its
  // picture at once, the frame the game draws next (draw_next_frame), also
  // to the Video Memory window, so that a game held by a pause shows the
  // moment it was put back to.
  StateLoadOutcome LoadStateLocked(Console& console, int slot);

  // With the emulation lock held: whether the running game may write its
  // battery file and save states; AllowSavesLocked lets it write them even
  // though another program runs the same ROM.
  bool SavesAllowedLocked() const { return m_battery.Writing(); }
  void AllowSavesLocked() { m_battery.SetWriting(true); }

  // Tests: waits at most timeout for the emulation thread to stand at a
  // closed gate, where it runs no frame.
  bool WaitUntilHeld(std::chrono::milliseconds timeout) { return m_gates.WaitUntilHeld(timeout); }

 private:
  void Run();
  void RunFrame(bool render);
  // One frame period of rewinding: the machine goes back one frame and its
  // picture is drawn from video memory.
  void RewindFrame();
  int FrameSpeed() const;
  // A game has just been loaded or reset: it runs from here on.
  void StartGameLocked(Console& console);
  // The console's picture to the display, under the emulation lock.
  void ShowPictureLocked();
  // Emulation thread: a game that runs without saves, because another
  // program held its lock, takes the lock over once that program lets go,
  // and writes its saves from then on.
  void TakeOverSaveLock();
  // The console's picture into m_picture, through the ghosting when it is on.
  void TakePictureLocked();
  // Audio thread.
  void FillAudio(int16_t* frames);
  // Audio thread: the game runs frames, so its sound is to go on.
  bool GamePlays();

  FrameDisplay& m_display;
  std::unique_ptr<Console> m_console;
  // The picture handed to the display, under the emulation lock.
  PictureRgb m_picture{};
  LcdGhosting m_ghosting;
  std::atomic<bool> m_ghostingOn{false};
  // Under the emulation lock, fed once per frame period.
  ClipRecorder m_clip;
  // Declared after the console it plays from, so it stops first; the
  // destructor stops it before the members below, which its fills read.
  std::unique_ptr<platform::AudioOutput> m_audio;
  std::unique_ptr<PacingClock> m_clock;
  // Writes the battery file while the game runs, on the clock above.
  BatteryKeeper m_battery{*m_clock};
  // The running game's saves, locked while it runs (save_lock_path), and
  // where that lock is; under the emulation lock.
  FileLock m_saveLock;
  std::string m_saveLockPath;
  int m_framesToLockTry = 0;
  ProfileChooser m_profileChooser = [](const std::optional<GameIdentity>&) { return EmulationProfile::kSpecified; };
  EmulationProfile m_runningProfile = EmulationProfile::kSpecified;
  EmulationGates m_gates;
  EmulationLock m_frameLock;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_turbo{false};
  std::atomic<int> m_fastForwardSpeed{kUnlimitedSpeed};
  std::atomic<bool> m_rewinding{false};
  std::atomic<bool> m_muted{false};
  // While a game about to end runs on to finish its save: the frames it runs
  // at once would sound as a burst.
  std::atomic<bool> m_finishingSave{false};
  // When the last frame of the game ended, on m_clock: the audio thread
  // tells from it a game that no longer runs frames.
  std::atomic<uint64_t> m_lastFrameEnd{0};
  InputRecorder m_recorder;
  VideoSnapshotFeed m_videoFeed;
  PadLatch m_pad;
  // User-interface thread only.
  bool m_pausedByKey = false;
  // Under the emulation lock.
  RewindBuffer m_rewind;
  // Whether the device opened, once the emulation thread has tried, and who
  // waits to hear it.
  std::mutex m_soundMutex;
  std::optional<bool> m_soundAvailable;
  std::function<void(bool)> m_soundObserver;
  // Emulation thread only.
  std::function<void()> m_rewindStartObserver;
  bool m_rewindStartTold = false;
  std::thread m_thread;
};

// Holds the emulation paused for as long as it lives.
class PauseHold {
 public:
  explicit PauseHold(RefreshManager& refresh) : m_refresh(refresh) { m_refresh.HoldPause(); }
  ~PauseHold() { m_refresh.ReleasePause(); }
  PauseHold(const PauseHold&) = delete;
  PauseHold& operator=(const PauseHold&) = delete;

 private:
  RefreshManager& m_refresh;
};

}  // namespace vantor
