#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

namespace vantor {

namespace {

// Closes the descriptor when it goes out of scope, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now so that a failing close (a delayed write error) can be seen.
  bool close() { return ::close(release()) == 0; }
  // Hands the descriptor over to the caller, who closes it from now on.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// On failure errno says why; a write that takes nothing counts as EIO.
bool write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

constexpr char kTemporaryInfix[] = ".tmp-";

// Unique within the process (pid) and across calls (counter), so two writers
// never share a temporary file.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + kTemporaryInfix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The process id in a temporary name written for file_name ("<name>.tmp-<pid>-<n>"),
// or 0 when entry is no such name.
pid_t temporary_owner(const std::string& entry, const std::string& file_name) {
  const std::string prefix = file_name + kTemporaryInfix;
  if (!entry.starts_with(prefix)) return 0;
  const std::string rest = entry.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return 0;
  const auto digits_only = [](const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits_only(rest.substr(0, dash)) || !digits_only(rest.substr(dash + 1)) || dash > 9) return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Temporary files of this file that a killed writer left behind. Those of
// running processes may be in the middle of their write and stay. Each file
// is looked after once per run: its folder may hold thousands of games, and
// the battery file is written as often as once a second.
void remove_stale_temporaries(const std::string& path) {
  static std::mutex swept_mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard lock(swept_mutex);
    if (!swept.insert(path).second) return;
  }
  const std::string file_name = file_name_of(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory_of(path), error)) {
    const pid_t owner = temporary_owner(entry.path().filename().string(), file_name);
    if (owner > 0 && owner != ::getpid() && process_is_gone(owner)) ::unlink(entry.path().c_str());
  }
}

// Without permissions the file is created 0666 and the umask takes its part,
// as for any new file; with them it gets exactly those: the umask applies
// only at creation, so they are set again once it is open.
bool write_and_flush(const std::string& path, std::span<const uint8_t> bytes, std::optional<unsigned> permissions) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.valid()) return false;
  if (permissions && ::fchmod(file.get(), static_cast<mode_t>(*permissions)) != 0) return false;
  if (!write_all(file.get(), bytes)) return false;
  if (::fsync(file.get()) != 0) return false;
  return file.close();
}

// The rename is durable only once the directory entry itself is on the disk.
// The new content is already in place by then, so a failure here is not one of
// the write.
void flush_directory_of(const std::string& path) {
  Descriptor dir(::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// Where a link leads, read relative to the link's own folder.
bool read_link(const std::string& link, std::string& target) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 0) return false;
  if (static_cast<size_t>(length) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer.data(), static_cast<size_t>(length));
  if (!target.starts_with('/')) target = directory_prefix_of(link) + target;
  return true;
}

// Why the file at path may not be replaced, or 0 when it may (or does not
// exist yet): anything but a regular file, or one the user may not write to.
// The system's own reason is kept, so that a read-only file system is not
// reported as a matter of permissions.
int replace_refusal(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return WriteResult::kNotRegularFile;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// The system allows this many links on the way to one file.
constexpr int kMaxLinkHops = 40;

// Without O_NONBLOCK, opening a named pipe waits until a program opens it for
// writing, which may be never; regular files read the same either way.
int open_without_waiting(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

bool is_regular_file(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

NewFileResult write_new_file(const std::string& path, std::string_view text, std::string& error) {
  // "x": the open fails rather than replace whatever has the name.
  UniqueFile file(std::fopen(path.c_str(), "wx"));
  if (!file) {
    if (errno == EEXIST) return NewFileResult::Exists;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return NewFileResult::Failed;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  if (std::fclose(file.release()) == 0 && written) return NewFileResult::Written;
  error = "cannot write " + path + ": " + std::strerror(errno);
  std::remove(path.c_str());
  return NewFileResult::Failed;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directory_prefix_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ReadStatus read_file_head(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes) {
  Descriptor file(open_without_waiting(path));
  if (!file.valid()) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::ReadFailed;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadStatus::NotRegularFile;
  // Room for the size the file has now and one byte more, to see its end
  // without a second pass; a file that grows meanwhile gets more.
  bytes.resize(std::min(max_bytes, static_cast<size_t>(info.st_size) + 1));
  size_t filled = 0;
  while (filled < max_bytes) {
    if (filled == bytes.size()) bytes.resize(std::min(max_bytes, 2 * filled));
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      bytes.clear();
      return ReadStatus::ReadFailed;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return ReadStatus::Ok;
}

std::string non_regular_file_reason(const std::string& path, bool follow_links) {
  struct stat info {};
  if ((follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "" : std::strerror(errno);
  }
  if (S_ISREG(info.st_mode)) return "";
  const char* kind = S_ISDIR(info.st_mode)    ? "a directory"
                     : S_ISFIFO(info.st_mode) ? "a named pipe"
                     : S_ISLNK(info.st_mode)  ? "a symbolic link"
                     : S_ISSOCK(info.st_mode) ? "a socket"
                                              : "a device";
  return std::string(kind) + ", not a regular file";
}

std::FILE* open_regular_file(const std::string& path) {
  Descriptor file(open_without_waiting(path));
  if (!file.valid() || !is_regular_file(file.get())) return nullptr;
  std::FILE* stream = ::fdopen(file.get(), "rb");
  if (stream != nullptr) file.release();
  return stream;
}

std::string WriteResult::reason() const {
  return error == kNotRegularFile ? "Not a regular file" : std::strerror(error);
}

std::optional<unsigned> file_permissions(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mode & 07777;
}

std::string follow_symlinks(const std::string& path, int& error) {
  if (path.empty()) {
    error = ENOENT;
    return {};
  }
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target;
    if (!read_link(current, target)) {
      error = errno;
      return {};
    }
    current = std::move(target);
  }
  error = ELOOP;
  return {};
}

WriteResult write_file_atomically(const std::string& path, std::span<const uint8_t> bytes,
                                  std::optional<unsigned> permissions) {
  int error = 0;
  const std::string target = follow_symlinks(path, error);
  if (target.empty()) return {error};
  if (const int refusal = replace_refusal(target)) return {refusal};
  if (!permissions) permissions = file_permissions(target);
  remove_stale_temporaries(target);
  const std::string temporary = temporary_name(target);
  if (!write_and_flush(temporary, bytes, permissions) || ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return {error};
  }
  flush_directory_of(target);
  return {};
}

}  // namespace vantor
