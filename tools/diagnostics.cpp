/*
 * Sends log messages, trace lines, hardware hints and script reports through one folder, which
 * replaces repeats of a line or of a pair of lines by a count. Matching lines are held back until
 * a different line arrives or flush is called, so flush must follow the last report.
 */
#include "tools/diagnostics.h"

#include "platform/printable_text.h"
#include "system/hardware_hint.h"

namespace vantor::cli {

namespace {

constexpr size_t kLongestGroup = 2;

}  // namespace

// Tries the shortest group first. After A, B a new B gives 1, a new A gives 2 and C gives 0.
size_t RepeatFolder::group_started_by(const std::string& text) const {
  for (size_t size = 1; size <= recent_.size(); ++size) {
    if (recent_[recent_.size() - size] == text) return size;
  }
  return 0;
}

void RepeatFolder::line(const std::string& text) {
  if (group_ != 0) {
    // recent_ stays unchanged during a repetition, so matched_ walks through its last group_
    // lines.
    if (recent_[recent_.size() - group_ + matched_] == text) {
      if (++matched_ == group_) {
        matched_ = 0;
        ++repeats_;
      }
      return;
    }
    flush();
  }
  if (const size_t group = group_started_by(text); group != 0) {
    group_ = group;
    // The line that starts the group is already its first match; for a group of one it completes a
    // repeat.
    matched_ = 1;
    if (matched_ == group_) {
      matched_ = 0;
      repeats_ = 1;
    }
    return;
  }
  print(text);
}

void RepeatFolder::flush() {
  if (repeats_ > 0) std::fprintf(out_, "... repeated %ld times\n", repeats_);
  // A repetition that broke off, or had not ended yet, is printed as it came.
  const auto first_pending = recent_.end() - static_cast<long>(group_);
  // Copied because print changes recent_. For A B A B A C, the second A B is counted once, the
  // third A is printed here, then C follows.
  const std::vector<std::string> pending(first_pending, first_pending + static_cast<long>(matched_));
  group_ = 0;
  matched_ = 0;
  repeats_ = 0;
  for (const std::string& line : pending) print(line);
  std::fflush(out_);
}

// Script text and paths come from files the user may have been given.
void RepeatFolder::print(const std::string& text) {
  std::fprintf(out_, "%s\n", printable_text(text).c_str());
  // The raw text is kept, since new lines are compared before being made printable.
  recent_.push_back(text);
  if (recent_.size() > kLongestGroup) recent_.erase(recent_.begin());
}

// The callbacks capture this, so the Diagnostics object must outlive their use.
void Diagnostics::attach(Host& host, ScriptHost& script_host) {
  host.log = [this](LogLevel level, const char* message) {
    folder_.line(std::string(level_name(level)) + ": " + message);
  };
  host.trace = [this](const TraceLine& line) { folder_.line(line.text()); };
  host.hardware_need = [this](HardwareNeed need) {
    folder_.line(std::string("Hint: ") + kHardwareHint + " (--hardware here): " + hardware_need_reason(need));
  };
  script_host.show_message = [this](MessageIcon, const std::string& title, const std::string& text) {
    folder_.line(title + ": " + text);
  };
  script_host.on_script_error = [this](const ScriptError& error) {
    // Counted before folding, so repeated errors count too.
    ++script_errors_;
    folder_.line(error.path + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                 error.message);
  };
}

}  // namespace vantor::cli
