// A file watch the test drives by hand.
#pragma once

#include <string>
#include <utility>

#include "platform/watcher.h"

namespace vantor::test {

// A watch that reports a save only when the test says the file was saved.
class FakeFileWatcher final : public platform::FileWatcher {
 public:
  bool start(const std::string& path, Callback on_saved) override {
    watched = path;
    on_saved_ = std::move(on_saved);
    return true;
  }
  void stop() override {
    watched.clear();
    on_saved_ = nullptr;
  }
  bool watching() const override { return !watched.empty(); }
  void report_save() const {
    if (on_saved_) on_saved_();
  }
  std::string watched;

 private:
  Callback on_saved_;
};

}  // namespace vantor::test
