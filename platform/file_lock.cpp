#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vantor {

FileLock::State FileLock::lock(const std::string& path) {
  unlock();
  // Reading is enough to lock, so a ROM on a read-only disk is locked too.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return state_;
  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::Held;
    return state_;
  }
  const bool taken = errno == EWOULDBLOCK;
  unlock();
  // A file system without locks protects nothing, and stops nobody.
  state_ = taken ? State::HeldElsewhere : State::Unlocked;
  return state_;
}

void FileLock::unlock() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  state_ = State::Unlocked;
}

}  // namespace vantor
