// The open colorization script, read a character at a time in text mode: a
// carriage return right before a newline is dropped, so scripts written on
// Windows read like any other. It keeps its own buffer, so that a jump to a
// label close by costs no reading at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// What tells one version of a file from another without reading it.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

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

  // The rest of the current line without its newline; false at the end of the file.
  bool read_line(std::string& line);

  // The open file as it stands on disk; the default stamp when none is open.
  FileStamp stamp() const;

  // Hands the file's bytes from its start, as they are on disk (carriage
  // returns included), to take in chunks until it returns false. They do not
  // count in bytes_read; the file is left at its start.
  void read_whole(const std::function<bool(std::string_view chunk)>& take);

  // Bytes taken from the files so far, rereads after a seek included: the
  // measure of how much work the runs have done.
  int64_t bytes_read() const { return bytes_read_; }

 private:
  int64_t position() const { return buffer_start_ + static_cast<int64_t>(buffer_pos_); }
  // Moves the file to offset and empties the buffer.
  void reset_to(int64_t offset);
  // The next byte of the buffer, refilled as needed, or kEnd; peek leaves it there.
  int next_byte();
  int peek_byte();
  bool fill();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<char> buffer_;
  int64_t buffer_start_ = 0;  // offset in the file of buffer_[0]
  size_t buffer_size_ = 0;    // bytes of the file in buffer_
  size_t buffer_pos_ = 0;     // the next byte to hand out
  // Where the character get returned last began (a CR LF pair counts as one).
  int64_t last_offset_ = 0;
  int64_t bytes_read_ = 0;
  int pushed_ = kEnd;
};

}  // namespace vantor
