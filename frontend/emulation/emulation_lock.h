// The emulation lock: the emulation thread holds it for each frame, the
// user-interface thread takes it to reach the console between two frames.
// The emulation thread never takes it while the user-interface thread waits
// for it, so that a key is served within one frame even when frames run back
// to back (turbo, a host running late, a long script section); a plain mutex
// may hand it back to the emulation thread frame after frame.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantor {

class EmulationLock {
 public:
  // User-interface thread, as std::unique_lock and std::lock_guard use them.
  void lock();
  bool try_lock_for(std::chrono::milliseconds timeout);
  void unlock();

  // Emulation thread: waits while the lock is held or wanted.
  void LockForFrame();

  // Tests: waits at most timeout for the user-interface thread to wait for the lock.
  bool WaitUntilWanted(std::chrono::milliseconds timeout);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_held = false;
  int m_wanted = 0;  // user-interface waits in progress
};

}  // namespace vantor
