#include "frontend/emulation/refresh_manager.h"

#include <algorithm>

#include "core/bus/joypad.h"
#include "persist/battery.h"
#include "sound/sound.h"

namespace vantor {

namespace {

// How often a game that runs without saves looks whether the program that
// held its lock has let go: once a second costs nothing and is soon enough.
constexpr int kFramesPerLockTry = 60;

}  // namespace

RefreshManager::RefreshManager(FrameDisplay& display, std::unique_ptr<platform::AudioOutput> audio,
                               std::unique_ptr<PacingClock> clock)
    : m_display(display),
      m_gameBoy(std::make_unique<GameBoy>()),
      m_audio(std::move(audio)),
      m_clock(std::move(clock)),
      m_thread([this] { Run(); }) {}

RefreshManager::~RefreshManager() { Stop(); }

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
  m_pendingJoypad.store(kJoypadNoneHeld);
  m_gameBoy->machine.unsaved.joypad_state.store(kJoypadNoneHeld);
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
  SpotSave save = m_battery.SaveNow(*m_gameBoy);
  m_finishingSave = false;
  return save;
}

RefreshManager::Replacement RefreshManager::ReplaceGameLocked(GameBoy& game_boy, const std::string& path) {
  // The cartridge RAM lives only in the machine until it is written: a game
  // replaced without this loses its in-game saves.
  const SpotSave battery = SaveBatteryLocked();
  if (!battery.result) return {battery, {}};
  RomLoad rom = load_rom(game_boy, path, m_profile);
  if (!rom) return {battery, rom};
  m_saveLockPath = save_lock_path(game_boy.machine);
  const bool shared = m_saveLock.lock(m_saveLockPath) == FileLock::State::HeldElsewhere;
  m_framesToLockTry = kFramesPerLockTry;
  m_battery.SetWriting(!shared);
  StartGameLocked(game_boy);
  return {battery, rom, shared};
}

SpotSave RefreshManager::ResetGameLocked(GameBoy& game_boy) {
  const SpotSave battery = SaveBatteryLocked();
  if (!battery.result || !reset_game(game_boy, m_profile)) return battery;
  StartGameLocked(game_boy);
  return battery;
}

void RefreshManager::TakeOverSaveLock() {
  if (m_saveLock.state() != FileLock::State::HeldElsewhere || --m_framesToLockTry > 0) return;
  m_framesToLockTry = kFramesPerLockTry;
  if (m_saveLock.lock(m_saveLockPath) != FileLock::State::Held || m_battery.Writing()) return;
  m_battery.SetWriting(true);
  m_battery.Tell({BatteryReport::Kind::SavesOn, {}, {}});
}

void RefreshManager::StartGameLocked(GameBoy& game_boy) {
  // The window shows the new game at once, blank until its first frame,
  // also while paused: the old game's picture would say it still runs.
  m_display.ShowFrame(game_boy.machine.unsaved.frame_buffer.get());
  m_rewind.Prepare(game_boy.machine);
  m_runningProfile = game_boy.machine.profile;
  if (m_pausedByKey) TogglePauseKey();
  m_running = true;
  m_gates.OpenRunGate();
}

StateLoadOutcome RefreshManager::LoadStateLocked(GameBoy& game_boy, int slot) {
  StateLoadOutcome outcome = state_load(game_boy.machine, slot);
  if (outcome == StateLoadResult::Loaded) {
    redraw_frame(game_boy);
    m_display.ShowFrame(game_boy.machine.unsaved.frame_buffer.get());
  }
  return outcome;
}

void RefreshManager::StartRecordingLocked() {
  // The ROM's load released every button.
  m_pendingJoypad.store(kJoypadNoneHeld);
  m_recorder.Start();
}

std::optional<InputRecording> RefreshManager::StopRecordingLocked() {
  if (!m_recorder.IsRecording()) return std::nullopt;
  InputRecording recording = m_recorder.Stop();
  // A change made since the last frame boundary is not lost.
  m_gameBoy->machine.unsaved.joypad_state.store(m_pendingJoypad.load());
  return recording;
}

void RefreshManager::Run() {
  // Sound runs at the device's pace from start-up on (silence until a game
  // plays), through pauses, dialogs and turbo alike.
  m_audio->start([this](int16_t* frames) { FillAudio(frames); });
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

// Rewinding goes back at the normal pace whatever turbo says.
int RefreshManager::FrameSpeed() const {
  if (m_rewinding.load() || !m_turbo.load()) return kNormalSpeed;
  return m_fastForwardSpeed.load();
}

// Rewinding, the sound unit would play each restored moment's registers
// for a fraction of a frame, a buzz: silence is played instead.
void RefreshManager::FillAudio(int16_t* frames) {
  mix_output(m_gameBoy->sound, m_dcBlocker, frames);
  if (m_muted.load() || m_rewinding.load() || m_finishingSave.load())
    std::fill_n(frames, platform::kAudioBufferFrames * 2, 0);
}

void RefreshManager::RunFrame(bool render) {
  m_frameLock.LockForFrame();
  std::lock_guard lock(m_frameLock, std::adopt_lock);
  if (m_recorder.IsRecording()) m_recorder.BeforeFrame(m_pendingJoypad.load(), m_gameBoy->machine.unsaved.joypad_state);
  run_frame(*m_gameBoy, render);
  m_battery.FrameDone(m_gameBoy->machine);
  TakeOverSaveLock();
  m_rewind.FrameDone(m_gameBoy->machine);
  if (!render) return;
  m_display.ShowFrame(m_gameBoy->machine.unsaved.frame_buffer.get());
  m_videoFeed.FrameDone(*m_gameBoy);
}

void RefreshManager::RewindFrame() {
  m_frameLock.LockForFrame();
  std::lock_guard lock(m_frameLock, std::adopt_lock);
  if (!m_rewind.StepBack(m_gameBoy->machine)) return;
  redraw_frame(*m_gameBoy);
  m_display.ShowFrame(m_gameBoy->machine.unsaved.frame_buffer.get());
}

}  // namespace vantor
