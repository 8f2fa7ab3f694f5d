// What vantor-cli reports besides what it was asked for: diagnostics, trace
// lines and script errors, all on standard error so that standard output
// carries only the serial bytes, scene lines and figures a caller asked for.
// A game that runs into the same report every frame would bury everything
// else, so a repeated line, or a repeated pair of lines (a trace line and its
// error), is printed once and then counted.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "colorize/script_host.h"
#include "core/host.h"

namespace vantor::cli {

class RepeatFolder {
 public:
  explicit RepeatFolder(std::FILE* out) : out_(out) {}
  ~RepeatFolder() { flush(); }
  RepeatFolder(const RepeatFolder&) = delete;
  RepeatFolder& operator=(const RepeatFolder&) = delete;

  void line(const std::string& text);
  // Ends a run of repeats with its "... repeated N times" line, and prints
  // what came of a repetition that had not ended.
  void flush();

 private:
  void print(const std::string& text);
  // The repeating group of the last printed lines that text would start or
  // continue, or 0 when it repeats nothing.
  size_t group_started_by(const std::string& text) const;

  std::FILE* out_;
  std::vector<std::string> recent_;  // the last lines printed, at most two
  size_t group_ = 0;                 // lines in the repeating group; 0 when none repeats
  size_t matched_ = 0;               // lines of the current repetition seen so far
  long repeats_ = 0;                 // whole repetitions counted
};

// Fills the machine's and the script's sinks so that every report goes
// through one folder, and counts the script errors.
class Diagnostics {
 public:
  explicit Diagnostics(std::FILE* out) : folder_(out) {}
  void attach(Host& host, ScriptHost& script_host);
  int script_errors() const { return script_errors_; }
  void flush() { folder_.flush(); }

 private:
  RepeatFolder folder_;
  int script_errors_ = 0;
};

}  // namespace vantor::cli
