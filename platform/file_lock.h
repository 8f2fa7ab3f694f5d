// An advisory lock on a file (flock), so that two programs running the same
// game can tell: each would write the game's battery file and save states,
// and the one that writes last would silently undo the other's progress.
#pragma once

#include <string>

namespace vantor {

class FileLock {
 public:
  enum class State {
    Unlocked,       // nothing held: the file could not be opened, or Unlock
    Held,           // this object holds the lock
    HeldElsewhere,  // another open of the file holds it (another program)
  };

  FileLock() = default;
  ~FileLock() { Unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Drops the lock held, then tries to take the one of path without waiting.
  State Lock(const std::string& path);
  void Unlock();
  State state() const { return m_state; }

 private:
  int m_fd = -1;
  State m_state = State::Unlocked;
};

}  // namespace vantor
