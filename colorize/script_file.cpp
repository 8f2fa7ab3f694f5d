#include "colorize/script_file.h"

#include <sys/stat.h>

#include <vector>

#include "platform/file_io.h"

namespace vantor {

ScriptFile::~ScriptFile() { close(); }

namespace {

constexpr size_t kBufferSize = 65536;

}  // namespace

bool ScriptFile::open(const std::string& path) {
  close();
  file_ = open_regular_file(path);
  if (file_ == nullptr) return false;
  path_ = path;
  buffer_.resize(kBufferSize);
  reset_to(0);
  return true;
}

void ScriptFile::refresh() {
  if (file_ == nullptr) return;
  std::FILE* fresh = open_regular_file(path_);
  if (fresh == nullptr) return;
  std::fclose(file_);
  file_ = fresh;
  reset_to(0);
}

void ScriptFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
}

void ScriptFile::reset_to(int64_t offset) {
  std::fseek(file_, static_cast<long>(offset), SEEK_SET);
  buffer_start_ = offset;
  buffer_size_ = 0;
  buffer_pos_ = 0;
  last_offset_ = offset;
  pushed_ = kEnd;
}

bool ScriptFile::fill() {
  buffer_start_ += static_cast<int64_t>(buffer_size_);
  buffer_pos_ = 0;
  buffer_size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return buffer_size_ != 0;
}

int ScriptFile::next_byte() {
  const int byte = peek_byte();
  if (byte != kEnd) ++buffer_pos_;
  return byte;
}

int ScriptFile::peek_byte() {
  if (buffer_pos_ == buffer_size_ && !fill()) return kEnd;
  return static_cast<unsigned char>(buffer_[buffer_pos_]);
}

int ScriptFile::get() {
  if (pushed_ != kEnd) {
    const int character = pushed_;
    pushed_ = kEnd;
    return character;
  }
  last_offset_ = position();
  const int character = next_byte();
  if (character == kEnd) return kEnd;
  ++bytes_read_;
  if (character != '\r' || peek_byte() != '\n') return character;
  ++buffer_pos_;
  ++bytes_read_;
  return '\n';
}

void ScriptFile::unget(int character) { pushed_ = character; }

int64_t ScriptFile::tell() const { return pushed_ != kEnd ? last_offset_ : position(); }

void ScriptFile::seek(int64_t offset) {
  if (offset < buffer_start_ || offset > buffer_start_ + static_cast<int64_t>(buffer_size_)) {
    reset_to(offset);
    return;
  }
  buffer_pos_ = static_cast<size_t>(offset - buffer_start_);
  last_offset_ = offset;
  pushed_ = kEnd;
}

FileStamp ScriptFile::stamp() const {
  struct stat info {};
  if (file_ == nullptr || ::fstat(fileno(file_), &info) != 0) return {};
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void ScriptFile::read_whole(const std::function<bool(std::string_view chunk)>& take) {
  if (file_ == nullptr) return;
  reset_to(0);
  while (fill() && take(std::string_view(buffer_.data(), buffer_size_))) {
  }
  reset_to(0);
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
