#include "frontend/refresh_manager.h"

#include <algorithm>

#include "core/joypad.h"
#include "sound/sound.h"

namespace vantor {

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

void RefreshManager::ReleaseAllInput() {
  JoypadState().store(kJoypadNoneHeld);
  m_turbo.store(false);
}

void RefreshManager::Stop() {
  if (!m_thread.joinable()) return;
  m_gates.Quit();
  m_thread.join();
}

RefreshManager::Replacement RefreshManager::ReplaceGameLocked(GameBoy& game_boy, const std::string& path) {
  // The cartridge RAM lives only in the machine until it is written: a game
  // replaced without this loses its in-game saves.
  const WriteResult battery = m_battery.SaveNow(game_boy.machine);
  if (!battery) return {battery, {}};
  RomLoad rom = load_rom(game_boy, path);
  if (!rom) return {battery, rom};
  const bool shared = m_romLock.Lock(path) == FileLock::State::HeldElsewhere;
  m_battery.SetWriting(!shared);
  // The window shows the new game at once, blank until its first frame,
  // also while paused: the old game's picture would say it still runs.
  m_display.ShowFrame(game_boy.machine.frame_buffer.get());
  m_running = true;
  m_gates.OpenRunGate();
  return {battery, rom, shared};
}

void RefreshManager::Run() {
  // Sound runs at the device's pace from start-up on (silence until a game
  // plays), through pauses, dialogs and turbo alike.
  m_audio->start([this](int16_t* frames) { FillAudio(frames); });
  FramePacer pacer(*m_clock);
  bool render = true;
  while (m_gates.PassGates()) {
    RunFrame(render);
    render = pacer.FrameDone(m_turbo.load());
  }
}

void RefreshManager::FillAudio(int16_t* frames) {
  mix_output(m_gameBoy->sound, m_dcBlocker, frames);
  if (m_muted.load()) std::fill_n(frames, platform::kAudioBufferFrames * 2, 0);
}

void RefreshManager::RunFrame(bool render) {
  m_frameLock.lock_for_frame();
  std::lock_guard lock(m_frameLock, std::adopt_lock);
  run_frame(*m_gameBoy, render);
  m_battery.FrameDone(m_gameBoy->machine);
  if (render) m_display.ShowFrame(m_gameBoy->machine.frame_buffer.get());
}

}  // namespace vantor
