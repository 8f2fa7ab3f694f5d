#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vantor {

FileLock::State FileLock::Lock(const std::string& path) {
  Unlock();
  // Reading is enough to lock, so a ROM on a read-only disk is locked too.
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (m_fd < 0) return m_state;
  int result = 0;
  do {
    result = ::flock(m_fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    m_state = State::Held;
    return m_state;
  }
  const bool taken = errno == EWOULDBLOCK;
  Unlock();
  // A file system without locks protects nothing, and stops nobody.
  m_state = taken ? State::HeldElsewhere : State::Unlocked;
  return m_state;
}

void FileLock::Unlock() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_state = State::Unlocked;
}

}  // namespace vantor
