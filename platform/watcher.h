// Notices when one file is saved, by watching its directory on a thread of
// its own.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace vantor::platform {

// What the colorization script needs of a watch; tests put a fake in place.
class FileWatcher {
 public:
  using Callback = std::function<void()>;

  virtual ~FileWatcher() = default;
  // Stops the current watch, then calls on_saved each time the file at path
  // is saved. False, with nothing watched, when it cannot be watched.
  virtual bool start(const std::string& path, Callback on_saved) = 0;
  // Ends the watch; on_saved is not called any more once this returns.
  virtual void stop() = 0;
  virtual bool watching() const = 0;
};

// inotify on the file's directory, read on a thread of the watcher's own.
class InotifyFileWatcher final : public FileWatcher {
 public:
  InotifyFileWatcher() = default;
  ~InotifyFileWatcher() override;
  InotifyFileWatcher(const InotifyFileWatcher&) = delete;
  InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

  // Stops the current watch, then calls on_saved on the watcher's thread each
  // time a new version of the file at path is complete: a write to it was
  // finished, or another file was renamed onto its name (how many editors
  // save). Creating other files, changing them, or deleting this one calls
  // nothing. False, with nothing watched, when the directory cannot be watched.
  bool start(const std::string& path, Callback on_saved) override;

  // Wakes the thread and waits for it to end; nothing happens when idle.
  void stop() override;

  bool watching() const override { return thread_.joinable(); }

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
