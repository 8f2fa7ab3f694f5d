// The emulation thread: runs the machine one frame at a time on the frame
// schedule, hands each drawn frame to the window, and carries the gates, the
// emulation lock and the turbo flag through which the user-interface thread
// holds, pauses and stops it.
#pragma once

#include <wx/thread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "gui/emulation_gates.h"
#include "gui/frame_pacer.h"
#include "gui/picture.h"
#include "platform/audio_output.h"

class wxWindow;

namespace vantor {

struct Machine;

class RefreshManager : public wxThread {
 public:
  // Starts the thread, which waits at the run gate until a game is loaded.
  // dialogParent owns the ROM dialog and the error boxes of a ROM load.
  // Throws std::runtime_error when the thread cannot be started.
  RefreshManager(wxWindow* dialogParent, FrameDisplay& display);
  ~RefreshManager() override;

  // User-interface thread only, from here on.
  void HoldPause();
  void ReleasePause();
  // Ends and joins the thread, whatever holds are taken; later calls do nothing.
  void Stop();

  // The Open ROM command: the file dialog, then the load, both under the
  // emulation lock so that neither overlaps a frame.
  void SelectRom();
  // Loads path as a confirmed Open ROM would, with the same error box.
  bool OpenRom(const std::string& path);
  // Writes the running game's battery file; an error box when it fails.
  void SaveBattery();

  // A game has been loaded and runs (possibly paused).
  bool IsRunning() const { return m_running.load(); }
  void SetTurbo(bool turbo) { m_turbo.store(turbo); }
  std::atomic<uint8_t>& JoypadState();

  // Runs action on the machine between two frames.
  template <typename Action>
  decltype(auto) WithMachine(Action&& action) {
    std::lock_guard lock(m_frameLock);
    return action(*m_machine);
  }

 protected:
  ExitCode Entry() override;

 private:
  void RunFrame(bool render);
  // With the emulation lock held: keeps the running game's battery RAM, then
  // loads path in its place; failures are shown in error boxes.
  bool ReplaceGame(const std::string& path);
  void SaveBatteryLocked();

  wxWindow* m_window;
  FrameDisplay& m_display;
  std::unique_ptr<Machine> m_machine;
  // Declared after the machine it plays from, so it stops first.
  platform::AudioOutput m_audio;
  SteadyPacingClock m_clock;
  EmulationGates m_gates;
  std::mutex m_frameLock;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_turbo{false};
  bool m_stopped = false;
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
