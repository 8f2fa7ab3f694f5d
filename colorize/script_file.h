// The open colorization script, read a character at a time in text mode: a
// carriage return right before a newline is dropped, so scripts written on
// Windows read like any other. The file is held whole in memory: read when
// it is opened, read again before a run when it has changed on disk, and its
// saves read by the watcher's thread, so that taking one up at the end of a
// frame reads no file at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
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

// No script comes near it: a larger file is refused, so that reading or
// checking one costs a bounded time and memory.
inline constexpr int64_t kMaxScriptBytes = 4 << 20;

// Why the file at path cannot be a script, in words for a message ("a named
// pipe, not a regular file", "Too many levels of symbolic links", or that it
// is larger than kMaxScriptBytes); "" when it can, or when there is none.
std::string script_file_problem(const std::string& path);

class ScriptFile {
 public:
  static constexpr int kEnd = -1;

  ScriptFile() = default;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // Closes the current file, then reads path whole; false, and closed, when
  // it cannot be a script (script_file_problem) or cannot be read.
  bool open(const std::string& path);
  const std::string& path() const { return path_; }
  // The version other holds, as if this file had read it: for a run of its
  // own that must not read the file again.
  void copy_from(const ScriptFile& other);
  // Any thread: reads the file at path as it is now, for refresh to take
  // up. A version that cannot be a script is not kept.
  void read_new_version(const std::string& path);
  // Takes up the version read_new_version read of the open file, if it read
  // one since; reads no file. The version held stays otherwise.
  void refresh();
  // Before a run from the open file: reads it again when it has changed on
  // disk since the version held (a save its watcher has not reported yet), so
  // that the run reads its current contents. A file gone, or become one that
  // cannot be a script, leaves the version held.
  void sync();
  void close();
  bool is_open() const { return open_; }

  // Next character (0-255), or kEnd at the end of the file.
  int get();
  // Pushes back the character get returned last; one at a time.
  void unget(int character);

  // Offset of the next character get returns, for seek.
  int64_t tell() const;
  void seek(int64_t offset);

  // The rest of the current line without its newline; false at the end of the file.
  bool read_line(std::string& line);

  // The version held, as it stood on disk when read; the default stamp when
  // none is open.
  FileStamp stamp() const { return stamp_; }

  // Hands the file's bytes from its start, as they are (carriage returns
  // included), to take in chunks until it returns false. They do not count in
  // bytes_read; the file is left at its start.
  void read_whole(const std::function<bool(std::string_view chunk)>& take);

  // Bytes taken from the files so far, rereads after a seek included: the
  // measure of how much work the runs have done.
  int64_t bytes_read() const { return bytes_read_; }

 private:
  struct Version {
    std::string path;
    std::vector<char> bytes;
    FileStamp stamp;
  };
  static std::optional<Version> read_version(const std::string& path);
  void take(Version version);
  void reset_to(int64_t offset);
  int next_byte();
  int peek_byte() const;

  bool open_ = false;
  std::string path_;
  std::vector<char> bytes_;
  FileStamp stamp_;
  size_t pos_ = 0;  // the next byte to hand out
  // Where the character get returned last began (a CR LF pair counts as one).
  int64_t last_offset_ = 0;
  int64_t bytes_read_ = 0;
  int pushed_ = kEnd;
  // A version read on another thread, until refresh takes it up.
  std::mutex new_version_mutex_;
  std::optional<Version> new_version_;
};

}  // namespace vantor
