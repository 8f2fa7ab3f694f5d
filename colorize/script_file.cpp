#include "colorize/script_file.h"

#include "platform/file_io.h"

namespace vantor {

ScriptFile::~ScriptFile() { close(); }

bool ScriptFile::open(const std::string& path) {
  close();
  file_ = open_regular_file(path);
  if (file_ == nullptr) return false;
  path_ = path;
  rewind();
  return true;
}

void ScriptFile::refresh() {
  if (file_ == nullptr) return;
  std::FILE* fresh = open_regular_file(path_);
  if (fresh == nullptr) return;
  std::fclose(file_);
  file_ = fresh;
  rewind();
}

void ScriptFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
}

int ScriptFile::get() {
  if (pushed_ != kEnd) {
    const int character = pushed_;
    pushed_ = kEnd;
    return character;
  }
  last_offset_ = offset_;
  const int character = std::getc(file_);
  if (character == EOF) return kEnd;
  ++offset_;
  ++bytes_read_;
  if (character != '\r') return character;
  const int next = std::getc(file_);
  if (next == '\n') {
    ++offset_;
    ++bytes_read_;
    return '\n';
  }
  if (next != EOF) std::ungetc(next, file_);
  return character;
}

void ScriptFile::unget(int character) { pushed_ = character; }

int64_t ScriptFile::tell() const { return pushed_ != kEnd ? last_offset_ : offset_; }

void ScriptFile::seek(int64_t offset) {
  std::fseek(file_, static_cast<long>(offset), SEEK_SET);
  offset_ = offset;
  last_offset_ = offset;
  pushed_ = kEnd;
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
