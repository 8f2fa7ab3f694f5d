// The two gates through which the user-interface thread holds the emulation
// thread at the top of a frame: the run gate, closed until the first game is
// loaded, and the pause gate, closed while any pause hold is taken (holds
// nest: the Pause key's and a dialog's overlap). Quitting opens both.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantor {

class EmulationGates {
 public:
  // User-interface thread.
  void OpenRunGate();
  void HoldPause();
  // Releases one hold; a release without a hold does nothing.
  void ReleasePause();
  void Quit();

  // Emulation thread, at the top of each frame: waits while a gate is closed.
  // False when the thread is to end.
  bool PassGates();

  // Waits at most timeout for the emulation thread to stand at a closed
  // gate; true when it does. While it stands there it runs no frame.
  bool WaitUntilHeld(std::chrono::milliseconds timeout);

  // Any thread, without waiting (the audio thread asks at every fill): a
  // pause hold is taken, so no frame is to run.
  bool PauseHeld() const { return m_pauseHeld.load(); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_runGateOpen = false;
  int m_pauseHolds = 0;
  std::atomic<bool> m_pauseHeld{false};  // m_pauseHolds > 0
  bool m_quit = false;
  bool m_held = false;  // the emulation thread waits at a closed gate
};

}  // namespace vantor
