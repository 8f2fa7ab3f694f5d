// An advisory lock (flock) on a lock file, so that two programs running the
// same game can tell: each would write the game's battery file and save
// states, and the one that writes last would silently undo the other's
// progress.
#pragma once

#include <string>

namespace vantor {

class FileLock {
 public:
  enum class State {
    Unlocked,       // nothing held: the file could not be opened or made, or unlock
    Held,           // this object holds the lock
    HeldElsewhere,  // another open of the file holds it (another program)
  };

  FileLock() = default;
  ~FileLock() { unlock(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Drops the lock held, then tries to take the one of the lock file at
  // path without waiting, making the file (empty) when it is not there.
  State lock(const std::string& path);
  // Lets go; a lock file this object held is removed, so that none is left
  // beside the game once nobody runs it (one left by a program that was
  // killed goes at the next unlock).
  void unlock();
  State state() const { return state_; }

 private:
  int fd_ = -1;
  std::string path_;
  State state_ = State::Unlocked;
};

}  // namespace vantor
