// An advisory lock on a file (flock), so that two programs running the same
// game can tell: each would write the game's battery file and save states,
// and the one that writes last would silently undo the other's progress.
#pragma once

#include <string>

namespace vantor {

class FileLock {
 public:
  enum class State {
    Unlocked,       // nothing held: the file could not be opened, or unlock
    Held,           // this object holds the lock
    HeldElsewhere,  // another open of the file holds it (another program)
  };

  FileLock() = default;
  ~FileLock() { unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Drops the lock held, then tries to take the one of path without waiting.
  State lock(const std::string& path);
  void unlock();
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unlocked;
};

}  // namespace vantor
