// Whole-file reads and crash-safe replacement of small files (battery RAM,
// save states, the key configuration).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  Ok,              // the bytes were read
  Missing,         // there is no such file
  NotRegularFile,  // a directory, a named pipe or a device stands in its place
  ReadFailed       // opening or reading failed otherwise; errno tells why
};

// Reads at most max_bytes from the start of the file into bytes; a longer
// file is cut, a shorter one gives what it holds.
ReadStatus read_file_head(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// Why what stands at path is no file to read or keep, in words for a
// message: "a named pipe, not a regular file" (or a directory, a device, a
// socket and, when links are not followed, a symbolic link), or the
// system's reason when it cannot be looked at ("Too many levels of symbolic
// links"). "" for a regular file and where nothing is.
std::string non_regular_file_reason(const std::string& path, bool follow_links = true);

// read_file_head's count for a file read whole, however long it is.
inline constexpr size_t kWholeFile = SIZE_MAX;

// The regular file at path opened for reading in binary mode, or null.
// Directories, named pipes and devices are refused, a named pipe without
// waiting, as a plain open would, until some program writes to it.
std::FILE* open_regular_file(const std::string& path);

// How a write ended: error is 0 when it worked, otherwise the errno of the
// step that failed, or kNotRegularFile.
struct WriteResult {
  // A named pipe, a device or a socket stands where the file would go. No
  // errno says so, and writing there would hand the bytes to whatever reads
  // the pipe instead of keeping them.
  static constexpr int kNotRegularFile = -1;

  int error = 0;
  explicit operator bool() const { return error == 0; }
  // What went wrong in the system's words ("No space left on device").
  std::string reason() const;
};

// The permission bits of the file at path (symbolic links followed), or
// nothing when there is no such file.
std::optional<unsigned> file_permissions(const std::string& path);

// The file that path names once every symbolic link on the way to it is
// followed: path itself when it is no link or does not exist. A link to a
// missing file gives that file. Empty, with error set, for an empty path, a
// loop of links or a link that cannot be read.
std::string follow_symlinks(const std::string& path, int& error);

// How an attempt to create a file that must not exist yet ended.
enum class NewFileResult { Written, Exists, Failed };

// Creates the file at path with the text, unless something already has the
// name (even if it appeared a moment ago): Exists, with nothing written. On
// Failed, error says why and no partial file is left behind.
NewFileResult write_new_file(const std::string& path, std::string_view text, std::string& error);

// Replaces the file with the bytes, or leaves the previous file exactly as it
// was: the bytes go to a temporary file in the same directory, are flushed to
// the disk and only then renamed over the old one. A file the user may not
// write to is left alone, as writing it in place would be refused too, and
// so is anything but a regular file.
//
// The new file gets exactly the given permission bits, the umask aside;
// without them a replaced file keeps its own and a new one gets the usual
// 0666 less the umask.
//
// A symbolic link is written through: the file it leads to is replaced in
// its own folder and keeps its permissions, and the link stays a link.
//
// The temporary file is named after the file with ".tmp-<pid>-<n>"; a
// failed write removes its own, and every write removes those that
// processes no longer running left in the folder (a program killed while
// writing cannot).
WriteResult write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                                  std::optional<unsigned> permissions = std::nullopt);

}  // namespace vantor
