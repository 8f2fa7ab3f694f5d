// Notices when one file is saved, by watching its directory on a thread of
// its own.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace vantor::platform {

class FileWatcher {
 public:
  using Callback = std::function<void()>;

  FileWatcher() = default;
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Stops the current watch, then calls on_saved on the watcher's thread each
  // time a new version of the file at path is complete: a write to it was
  // finished, or another file was renamed onto its name (how many editors
  // save). Creating other files, changing them, or deleting this one calls
  // nothing. False, with nothing watched, when the directory cannot be watched.
  bool start(const std::string& path, Callback on_saved);

  // Wakes the thread and waits for it to end; nothing happens when idle.
  void stop();

  bool watching() const { return thread_.joinable(); }

 private:
  void run();
  // Hands every event in one read to on_saved_; false once the watch is gone.
  bool dispatch_events();
  void close_descriptors();

  int inotify_fd_ = -1;
  int wake_fd_ = -1;
  std::string name_;
  Callback on_saved_;
  std::thread thread_;
};

}  // namespace vantor::platform
