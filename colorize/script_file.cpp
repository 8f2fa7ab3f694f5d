#include "colorize/script_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/file_io.h"

namespace vantor {

namespace {

std::string too_large_problem(int64_t size) {
  return std::to_string(size) + " bytes, more than a script may hold (" + std::to_string(kMaxScriptBytes) + ")";
}

FileStamp stamp_of(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::string script_file_problem(const std::string& path) {
  if (std::string reason = non_regular_file_reason(path); !reason.empty()) return reason;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && info.st_size > kMaxScriptBytes) return too_large_problem(info.st_size);
  return "";
}

std::optional<ScriptFile::Version> ScriptFile::read_version(const std::string& path) {
  const UniqueFile file(open_regular_file(path));
  struct stat info {};
  if (!file || ::fstat(fileno(file.get()), &info) != 0 || info.st_size > kMaxScriptBytes) return std::nullopt;
  Version version{path, std::vector<char>(static_cast<size_t>(info.st_size) + 1), stamp_of(info)};
  // One byte more than the size: a file that grew meanwhile past the limit
  // shows it, and is refused.
  const size_t read = std::fread(version.bytes.data(), 1, version.bytes.size(), file.get());
  if (std::ferror(file.get()) != 0 || read > static_cast<size_t>(kMaxScriptBytes)) return std::nullopt;
  version.bytes.resize(read);
  return version;
}

bool ScriptFile::open(const std::string& path) {
  close();
  {
    // Read before this one, so older.
    const std::lock_guard lock(new_version_mutex_);
    new_version_.reset();
  }
  std::optional<Version> version = read_version(path);
  if (!version) return false;
  take(std::move(*version));
  return true;
}

void ScriptFile::copy_from(const ScriptFile& other) {
  close();
  if (other.open_) take({other.path_, other.bytes_, other.stamp_});
}

void ScriptFile::read_new_version(const std::string& path) {
  std::optional<Version> version = read_version(path);
  if (!version) return;
  const std::lock_guard lock(new_version_mutex_);
  new_version_ = std::move(version);
}

void ScriptFile::refresh() {
  if (!open_) return;
  std::optional<Version> version;
  {
    const std::lock_guard lock(new_version_mutex_);
    version.swap(new_version_);
  }
  // A version of the file a previous game had open is of no use.
  if (version && version->path == path_) take(std::move(*version));
}

void ScriptFile::sync() {
  struct stat info {};
  if (!open_ || ::stat(path_.c_str(), &info) != 0 || stamp_of(info) == stamp_) return;
  if (std::optional<Version> version = read_version(path_)) take(std::move(*version));
}

void ScriptFile::take(Version version) {
  path_ = std::move(version.path);
  bytes_ = std::move(version.bytes);
  stamp_ = version.stamp;
  open_ = true;
  reset_to(0);
}

void ScriptFile::close() {
  open_ = false;
  path_.clear();
  bytes_.clear();
  stamp_ = {};
  reset_to(0);
}

void ScriptFile::reset_to(int64_t offset) {
  pos_ = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(offset, 0), static_cast<int64_t>(bytes_.size())));
  last_offset_ = offset;
  pushed_ = kEnd;
}

int ScriptFile::next_byte() {
  const int byte = peek_byte();
  if (byte != kEnd) ++pos_;
  return byte;
}

int ScriptFile::peek_byte() const {
  if (pos_ >= bytes_.size()) return kEnd;
  return static_cast<unsigned char>(bytes_[pos_]);
}

int ScriptFile::get() {
  if (pushed_ != kEnd) {
    const int character = pushed_;
    pushed_ = kEnd;
    return character;
  }
  last_offset_ = static_cast<int64_t>(pos_);
  const int character = next_byte();
  if (character == kEnd) return kEnd;
  ++bytes_read_;
  if (character != '\r' || peek_byte() != '\n') return character;
  ++pos_;
  ++bytes_read_;
  return '\n';
}

void ScriptFile::unget(int character) { pushed_ = character; }

int64_t ScriptFile::tell() const { return pushed_ != kEnd ? last_offset_ : static_cast<int64_t>(pos_); }

void ScriptFile::seek(int64_t offset) { reset_to(offset); }

void ScriptFile::read_whole(const std::function<bool(std::string_view chunk)>& take) {
  if (!open_) return;
  reset_to(0);
  if (!bytes_.empty()) take(std::string_view(bytes_.data(), bytes_.size()));
}

bool ScriptFile::read_line(std::string& line) {
  line.clear();
  int character = get();
  if (character == kEnd) return false;
  while (character != kEnd && character != '\n') {
    line.push_back(static_cast<char>(character));
    character = get();
  }
  return true;
}

}  // namespace vantor
