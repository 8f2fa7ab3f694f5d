#include "gui/refresh_manager.h"

#include <stdexcept>

#include "core/frame.h"
#include "core/machine.h"
#include "sound/sound.h"

namespace vantor {

static_assert(kMixFrames == platform::kAudioBufferFrames, "one sound_mix fills one device buffer");

RefreshManager::RefreshManager(wxWindow* dialogParent, FrameDisplay& display)
    : wxThread(wxTHREAD_JOINABLE),
      m_window(dialogParent),
      m_display(display),
      m_machine(std::make_unique<Machine>()) {
  if (Create() != wxTHREAD_NO_ERROR || Run() != wxTHREAD_NO_ERROR) {
    m_stopped = true;
    throw std::runtime_error("Could not start the emulation thread.");
  }
}

RefreshManager::~RefreshManager() { Stop(); }

void RefreshManager::HoldPause() { m_gates.HoldPause(); }

void RefreshManager::ReleasePause() { m_gates.ReleasePause(); }

void RefreshManager::Stop() {
  if (m_stopped) return;
  m_stopped = true;
  m_gates.Quit();
  Wait();
}

std::atomic<uint8_t>& RefreshManager::JoypadState() { return m_machine->joypad_state; }

wxThread::ExitCode RefreshManager::Entry() {
  // Sound runs at the device's pace from start-up on (silence until a game
  // plays), through pauses, dialogs and turbo alike.
  m_audio.start([this](int16_t* frames) { sound_mix(*m_machine, frames); });
  FramePacer pacer(m_clock);
  bool render = true;
  while (m_gates.PassGates()) {
    RunFrame(render);
    render = pacer.FrameDone(m_turbo.load());
  }
  return 0;
}

void RefreshManager::RunFrame(bool render) {
  std::lock_guard lock(m_frameLock);
  run_frame(*m_machine, render);
  if (render) m_display.ShowFrame(m_machine->frame_buffer.get());
}

}  // namespace vantor
