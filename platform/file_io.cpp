#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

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

bool write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

// Unique within the process (pid) and across calls (counter), so two writers
// never share a temporary file.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// A replaced file keeps its permissions; a new one gets the usual ones.
mode_t permissions_for(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0666;
}

bool write_and_flush(const std::string& path, std::span<const uint8_t> bytes, mode_t permissions) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
  if (!file.valid()) return false;
  if (!write_all(file.get(), bytes)) return false;
  if (::fsync(file.get()) != 0) return false;
  return file.close();
}

// The rename is durable only once the directory entry itself is on the disk.
// The new content is already in place by then, so a failure here is not one of
// the write.
void flush_directory_of(const std::string& path) {
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

bool exists_but_not_writable(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
}

// Without O_NONBLOCK, opening a named pipe waits until a program opens it for
// writing, which may be never; regular files read the same either way.
int open_without_waiting(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool is_regular_file(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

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
  if (!file.valid()) return ReadStatus::Missing;
  if (!is_regular_file(file.get())) return ReadStatus::ReadFailed;
  bytes.resize(max_bytes);
  size_t filled = 0;
  while (filled < max_bytes) {
    const ssize_t got = ::read(file.get(), bytes.data() + filled, max_bytes - filled);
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

std::FILE* open_regular_file(const std::string& path) {
  Descriptor file(open_without_waiting(path));
  if (!file.valid() || !is_regular_file(file.get())) return nullptr;
  std::FILE* stream = ::fdopen(file.get(), "rb");
  if (stream != nullptr) file.release();
  return stream;
}

bool write_file_atomically(const std::string& path, std::span<const uint8_t> bytes) {
  if (exists_but_not_writable(path)) return false;
  const std::string temporary = temporary_name(path);
  if (!write_and_flush(temporary, bytes, permissions_for(path)) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  flush_directory_of(path);
  return true;
}

}  // namespace vantor
