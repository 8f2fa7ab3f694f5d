#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantor {

namespace {

// Reading is enough to lock, so a lock file on a read-only disk locks too.
int open_lock_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd >= 0 || errno == ELOOP) return fd;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
}

bool try_flock(int fd) {
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// The holder before removes its file as it lets go: a lock taken on the file
// it removed locks nothing the next program would see.
bool still_named(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// A file removed and made again between two tries is rare; a few tries end it.
constexpr int kLockTries = 8;

}  // namespace

FileLock::State FileLock::lock(const std::string& path) {
  unlock();
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    fd_ = open_lock_file(path);
    if (fd_ < 0) return state_;
    if (!try_flock(fd_)) {
      const bool taken = errno == EWOULDBLOCK;
      ::close(fd_);
      fd_ = -1;
      // A file system without locks protects nothing, and stops nobody.
      state_ = taken ? State::HeldElsewhere : State::Unlocked;
      return state_;
    }
    if (still_named(fd_, path)) {
      path_ = path;
      state_ = State::Held;
      return state_;
    }
    ::close(fd_);
    fd_ = -1;
  }
  return state_;
}

void FileLock::unlock() {
  // Removed while still held, so that nobody locks it in between.
  if (state_ == State::Held) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  state_ = State::Unlocked;
}

}  // namespace vantor
