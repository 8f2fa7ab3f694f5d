#include "platform/watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/file_io.h"

namespace vantor::platform {

namespace {

// A finished write, or a file renamed onto the name: both leave a complete new
// version of the file behind. Plain modifications are left out on purpose, as
// they fire while the editor is still writing.
constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

}  // namespace

InotifyFileWatcher::~InotifyFileWatcher() { stop(); }

bool InotifyFileWatcher::start(const std::string& path, Callback on_saved) {
  stop();
  inotify_fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The watch is in place before start returns, so that no save made right
  // after it can slip by before the thread runs.
  if (inotify_fd_ < 0 || wake_fd_ < 0 ||
      inotify_add_watch(inotify_fd_, directory_of(path).c_str(), kSaveEvents | IN_ONLYDIR) < 0) {
    close_descriptors();
    return false;
  }
  name_ = file_name_of(path);
  on_saved_ = std::move(on_saved);
  thread_ = std::thread(&InotifyFileWatcher::run, this);
  return true;
}

void InotifyFileWatcher::stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
    thread_.join();
  }
  close_descriptors();
}

void InotifyFileWatcher::close_descriptors() {
  if (inotify_fd_ >= 0) close(inotify_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  inotify_fd_ = -1;
  wake_fd_ = -1;
}

void InotifyFileWatcher::run() {
  pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  while (true) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents != 0 && !dispatch_events()) return;
  }
}

bool InotifyFileWatcher::dispatch_events() {
  alignas(inotify_event) char buffer[16384];
  const ssize_t length = read(inotify_fd_, buffer, sizeof buffer);
  if (length < 0) return errno == EAGAIN || errno == EINTR;
  for (ssize_t offset = 0; offset < length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
    if ((event->mask & IN_IGNORED) != 0) return false;
    if ((event->mask & kSaveEvents) != 0 && event->len > 0 && name_ == event->name) on_saved_();
    offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  return true;
}

}  // namespace vantor::platform
