// Whole-file reads and crash-safe replacement of small files (battery RAM,
// save states, the key configuration).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vantor {

// Owns a stream and closes it when it goes out of scope.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The folder part of path: "." when it has none, "/" for a file at the root.
std::string directory_of(const std::string& path);
// The part after the last '/': the file's own name.
std::string file_name_of(const std::string& path);
// path up to and including its last '/', or "" when it has none: what a
// sibling file's name is appended to.
std::string directory_prefix_of(const std::string& path);

enum class ReadStatus {
  Ok,         // the bytes were read
  Missing,    // the file could not be opened
  ReadFailed  // it opened but is no regular file (a directory, a named pipe, a device) or reading failed
};

// Reads at most max_bytes from the start of the file into bytes; a longer
// file is cut, a shorter one gives what it holds.
ReadStatus read_file_head(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// The regular file at path opened for reading in binary mode, or null.
// Directories, named pipes and devices are refused, a named pipe without
// waiting, as a plain open would, until some program writes to it.
std::FILE* open_regular_file(const std::string& path);

// Replaces the file with the bytes, or leaves the previous file exactly as it
// was: the bytes go to a temporary file in the same directory, are flushed to
// the disk and only then renamed over the old one. A file the user may not
// write to is left alone, as writing it in place would be refused too.
// False when anything failed; no temporary file is left behind then.
bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vantor
