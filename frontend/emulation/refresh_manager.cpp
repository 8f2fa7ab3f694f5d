#include "frontend/emulation/refresh_manager.h"

#include <algorithm>

#include "core/bus/joypad.h"

namespace vantor {

namespace {

// How often a game that runs without saves looks whether the program that
// held its lock has let go: once a second costs nothing and is soon enough.
constexpr int kFramesPerLockTry = 60;

}  // namespace

RefreshManager::RefreshManager(FrameDisplay& display, std::unique_ptr<platform::AudioOutput> audio,
                               std::unique_ptr<PacingClock> clock)
    : m_display(display),
      m_console(std::make_unique<Console>()),
      m_audio(std::move(audio)),
      m_clock(std::move(clock)),
      m_thread([this] { Run(); }) {}

// The device's thread fills its buffers from the clock, the gates and the
// flags, which are declared after the device and so would go first: the
// device is stopped, with any fill in progress, before them.
RefreshManager::~RefreshManager() {
  Stop();
  m_audio.reset();
}

void RefreshManager::HoldPause() { m_gates.HoldPause(); }

void RefreshManager::ReleasePause() { m_gates.ReleasePause(); }

bool RefreshManager::TogglePauseKey() {
  m_pausedByKey = !m_pausedByKey;
  if (m_pausedByKey) {
    HoldPause();
  } else {
    ReleasePause();
  }
  return m_pausedByKey;
}

void RefreshManager::ReleaseAllInput() {
  m_pad.ReleaseAll();
  m_turbo.store(false);
  m_rewinding.store(false);
}

void RefreshManager::Stop() {
  if (!m_thread.joinable()) return;
  m_gates.Quit();
  m_thread.join();
}

SpotSave RefreshManager::SaveBatteryLocked() {
  m_finishingSave = true;
  SpotSave save = m_battery.SaveNow(*m_console);
  m_finishingSave = false;
  return save;
}

RefreshManager::Replacement RefreshManager::ReplaceGameLocked(Console& console, const std::string& path) {
  // The cartridge RAM lives only in the machine until it is written: a game
  // replaced without this loses its in-game saves.
  const SpotSave battery = SaveBatteryLocked();
  if (!battery.result) return {battery, {}};
  RomLoad rom = console.load_rom(path, m_profileChooser(game_identity_of(path)));
  if (!rom) return {battery, rom};
  m_saveLockPath = console.save_lock_path();
  const bool shared = m_saveLock.lock(m_saveLockPath) == FileLock::State::HeldElsewhere;
  m_framesToLockTry = kFramesPerLockTry;
  m_battery.SetWriting(!shared);
  StartGameLocked(console);
  return {battery, rom, shared};
}

SpotSave RefreshManager::ResetGameLocked(Console& console) {
  SpotSave battery = SaveBatteryLocked();
  if (!battery.result || !console.reset_game(m_profileChooser(console.game_identity()))) return battery;
  StartGameLocked(console);
  return battery;
}

void RefreshManager::TakeOverSaveLock() {
  if (m_saveLock.state() != FileLock::State::HeldElsewhere || --m_framesToLockTry > 0) return;
  m_framesToLockTry = kFramesPerLockTry;
  if (m_saveLock.lock(m_saveLockPath) != FileLock::State::Held || m_battery.Writing()) return;
  m_battery.SetWriting(true);
  m_battery.Tell({BatteryReport::Kind::SavesOn, {}, {}});
}

void RefreshManager::StartGameLocked(Console& console) {
  // The window shows the new game at once, blank until its first frame,
  // also while paused: the old game's picture would say it still runs.
  m_ghosting.Reset();
  ShowPictureLocked();
  m_rewind.Prepare(console);
  m_runningProfile = console.profile();
  if (m_pausedByKey) TogglePauseKey();
  m_running = true;
  m_gates.OpenRunGate();
}

void RefreshManager::ShowPictureLocked() {
  TakePictureLocked();
  m_display.ShowFrame(m_picture);
}

void RefreshManager::TakePictureLocked() {
  m_console->picture(m_picture);
  if (m_ghostingOn.load()) {
    m_ghosting.Blend(m_picture, m_picture);
  } else {
    m_ghosting.Reset();
  }
}

void RefreshManager::SetPaletteLocked(Console& console, const DmgPalette& palette) {
  console.set_palette(palette);
  if (!m_pausedByKey || !m_running) return;
  console.draw_next_frame();
  ShowPictureLocked();
}

StateLoadOutcome RefreshManager::LoadStateLocked(Console& console, int slot) {
  StateLoadOutcome outcome = console.state_load(slot);
  if (outcome == StateLoadResult::Loaded) {
    console.draw_next_frame();
    ShowPictureLocked();
    m_videoFeed.FrameDone(console);
  }
  return outcome;
}

void RefreshManager::StartRecordingLocked() { m_recorder.Start(m_runningProfile); }

std::optional<InputRecording> RefreshManager::StopRecordingLocked() {
  if (!m_recorder.IsRecording()) return std::nullopt;
  return m_recorder.Stop();
}

void RefreshManager::Run() {
  // The device plays from start-up on, at its own pace: silence until a game
  // plays and whenever it stands still, the game's sound while it runs.
  const bool sound = m_audio->start([this](int16_t* frames) { FillAudio(frames); });
  std::function<void(bool)> observer;
  {
    std::lock_guard lock(m_soundMutex);
    m_soundAvailable = sound;
    observer = std::move(m_soundObserver);
  }
  if (observer) observer(sound);
  FramePacer pacer(*m_clock);
  bool render = true;
  while (m_gates.PassGates()) {
    if (m_rewinding.load()) {
      RewindFrame();
    } else {
      RunFrame(render);
    }
    render = pacer.FrameDone(FrameSpeed());
  }
}

void RefreshManager::WhenSoundStarted(std::function<void(bool available)> observer) {
  std::unique_lock lock(m_soundMutex);
  if (!m_soundAvailable) {
    m_soundObserver = std::move(observer);
    return;
  }
  const bool available = *m_soundAvailable;
  lock.unlock();
  observer(available);
}

// Rewinding goes back at the normal pace whatever turbo says.
int RefreshManager::FrameSpeed() const {
  if (m_rewinding.load() || !m_turbo.load()) return kNormalSpeed;
  return m_fastForwardSpeed.load();
}

// The sound unit is not clocked by the emulation: left to play while the
// game stands still (paused, a dialog open, a frame held by a script's box),
// it would sound its last notes for as long as that lasts. It is not mixed
// then, so it waits where it stands and resuming plays on from there.
// Rewinding, it would play each restored moment's registers for a fraction
// of a frame, a buzz: silence is played instead; and so it would the frames
// a game about to end runs at once to finish its save.
void RefreshManager::FillAudio(int16_t* frames) {
  constexpr size_t kSamples = platform::kAudioBufferFrames * 2;
  if (!GamePlays()) {
    std::fill_n(frames, kSamples, 0);
    return;
  }
  m_console->mix_output(frames);
  if (m_muted.load() || m_rewinding.load() || m_finishingSave.load()) std::fill_n(frames, kSamples, 0);
}

// A frame period or two may pass between frames when the host is late; six
// of them without a frame mean the game is held.
bool RefreshManager::GamePlays() {
  constexpr uint64_t kHeldAfterMicros = 6 * FRAME_PERIOD_US;
  if (!m_running.load() || m_gates.PauseHeld()) return false;
  return m_clock->NowMicros() - m_lastFrameEnd.load() < kHeldAfterMicros;
}

void RefreshManager::RunFrame(bool render) {
  m_frameLock.LockForFrame();
  std::lock_guard lock(m_frameLock, std::adopt_lock);
  const uint8_t joypad = m_pad.TakeForFrame();
  m_console->joypad_state().store(joypad);
  if (m_recorder.IsRecording()) m_recorder.BeforeFrame(joypad);
  // The slow LCD blends each frame with the one just before it: while it is
  // copied, the frames the host is too late to show are drawn all the same,
  // or the frames shown would be blended with one two or more frames older,
  // and a sprite shown every other frame would flicker again whenever the
  // host falls behind.
  const bool ghosting = m_ghostingOn.load();
  m_console->run_frame(render || ghosting);
  m_lastFrameEnd.store(m_clock->NowMicros());
  m_rewindStartTold = false;
  m_battery.FrameDone(*m_console);
  TakeOverSaveLock();
  m_rewind.FrameDone(*m_console);
  if (render) {
    ShowPictureLocked();
    m_videoFeed.FrameDone(*m_console);
  } else if (ghosting) {
    TakePictureLocked();
  }
  // An undrawn frame still lasts its period on the screen, and in the clip.
  m_clip.Add(m_picture);
}

void RefreshManager::RewindFrame() {
  m_frameLock.LockForFrame();
  std::lock_guard lock(m_frameLock, std::adopt_lock);
  if (m_rewind.StepBack(*m_console)) {
    m_console->redraw_frame();
    ShowPictureLocked();
  } else {
    if (!m_rewindStartTold && m_rewindStartObserver) m_rewindStartObserver();
    m_rewindStartTold = true;
  }
  m_clip.Add(m_picture);
}

}  // namespace vantor
