// The open colorization script, read a character at a time in text mode: a
// carriage return right before a newline is dropped, so scripts written on
// Windows read like any other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vantor {

class ScriptFile {
 public:
  static constexpr int kEnd = -1;

  ScriptFile() = default;
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // Closes the current file, then opens path; false, and closed, on failure.
  bool open(const std::string& path);
  const std::string& path() const { return path_; }
  // Opens the file anew by its path, so that a script an editor replaced by a
  // new file is read again; the current handle stays when that fails.
  void refresh();
  void close();
  bool is_open() const { return file_ != nullptr; }

  // Next character (0-255), or kEnd at the end of the file.
  int get();
  // Pushes back the character get returned last; one at a time.
  void unget(int character);

  // Offset of the next character get returns, for seek.
  int64_t tell() const;
  void seek(int64_t offset);
  void rewind() { seek(0); }

  // The rest of the current line without its newline; false at the end of the file.
  bool read_line(std::string& line);

  // Bytes taken from the files so far, rereads after a seek included: the
  // measure of how much work the runs have done.
  int64_t bytes_read() const { return bytes_read_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  // Bytes consumed so far, counted here to spare a system call per character.
  int64_t offset_ = 0;
  // Where the character get returned last began (a CR LF pair counts as one).
  int64_t last_offset_ = 0;
  int64_t bytes_read_ = 0;
  int pushed_ = kEnd;
};

}  // namespace vantor
