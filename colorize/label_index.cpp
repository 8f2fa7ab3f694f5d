#include "colorize/label_index.h"

#include <cstring>

#include "colorize/lexer.h"

namespace vantor {

namespace {

char lower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool is_blank(char character) { return character == ' ' || character == '\t'; }

// Bookkeeping of a hash table entry beside its name, for the budget.
constexpr size_t kEntryOverhead = 64;

// A label line holds the name right after any leading blanks, then a colon;
// the line is compared lower-cased, the name as it is.
bool defines_label(const std::string& line, std::string_view name) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.size() - start <= name.size()) return false;
  for (size_t index = 0; index < name.size(); ++index) {
    if (lower(line[start + index]) != name[index]) return false;
  }
  return line[start + name.size()] == ':';
}

// The slow way, for what the index cannot answer: line by line from the line
// at offset start, whose number is line.
std::optional<LabelLine> search_from(ScriptFile& file, int64_t start, int32_t line, std::string_view name) {
  file.seek(start);
  std::string text;
  int64_t line_start = start;
  while (file.read_line(text)) {
    ++line;
    if (defines_label(text, name)) return LabelLine{line_start, file.tell(), line};
    line_start = file.tell();
  }
  return std::nullopt;
}

}  // namespace

// Splits the bytes into lines as they stream past and keys each line by the
// text before its first colon. No name is longer than a token, so a longer
// key can never be asked for.
class LabelIndex::Builder {
 public:
  explicit Builder(LabelIndex& index) : index_(index) {}

  // False once the budget is spent.
  bool take(std::string_view chunk) {
    size_t at = 0;
    while (at < chunk.size()) {
      const char character = chunk[at];
      if (character == '\n') {
        ++at;
        ++offset_;
        if (!end_line()) return false;
      } else if (state_ == State::Rest) {
        const size_t stop = next_newline(chunk, at);
        offset_ += static_cast<int64_t>(stop - at);
        at = stop;
      } else {
        ++at;
        ++offset_;
        take_character(character);
      }
    }
    return true;
  }

  // A last line without a newline ends with the file.
  void finish() {
    if (offset_ != line_start_) end_line();
  }

 private:
  enum class State { Blanks, Name, Rest };

  static size_t next_newline(std::string_view chunk, size_t at) {
    const void* newline = std::memchr(chunk.data() + at, '\n', chunk.size() - at);
    return newline == nullptr ? chunk.size() : static_cast<size_t>(static_cast<const char*>(newline) - chunk.data());
  }

  void take_character(char character) {
    if (state_ == State::Blanks && is_blank(character)) return;
    if (character == ':') {
      has_label_ = true;
      state_ = State::Rest;
    } else if (key_.size() == kMaxTokenText) {
      state_ = State::Rest;
    } else {
      state_ = State::Name;
      key_.push_back(lower(character));
    }
  }

  bool end_line() {
    if (has_label_ && !index_.first_.contains(key_)) {
      spent_ += key_.size() + kEntryOverhead;
      if (spent_ > index_.budget_) {
        index_.complete_ = false;
        index_.rest_start_ = line_start_;
        index_.rest_line_ = line_;
        return false;
      }
      index_.first_.emplace(key_, LabelLine{line_start_, offset_, line_ + 1});
    }
    ++line_;
    key_.clear();
    has_label_ = false;
    state_ = State::Blanks;
    line_start_ = offset_;
    return true;
  }

  LabelIndex& index_;
  State state_ = State::Blanks;
  std::string key_;
  bool has_label_ = false;
  int64_t offset_ = 0;
  int64_t line_start_ = 0;
  int32_t line_ = 0;  // number of the line being read, from 0
  size_t spent_ = 0;
};

void LabelIndex::build(ScriptFile& file) {
  first_.clear();
  built_from_ = file.stamp();
  complete_ = true;
  Builder builder(*this);
  bool within_budget = true;
  file.read_whole([&](std::string_view chunk) { return within_budget = builder.take(chunk); });
  if (within_budget) builder.finish();
}

std::optional<LabelLine> LabelIndex::find(ScriptFile& file, std::string_view name) const {
  const size_t colon = name.find(':');
  const auto first = first_.find(std::string(name.substr(0, colon)));
  if (first != first_.end()) {
    if (colon == std::string_view::npos) return first->second;
    return search_from(file, first->second.start, first->second.next_line - 1, name);
  }
  if (complete_) return std::nullopt;
  return search_from(file, rest_start_, rest_line_, name);
}

}  // namespace vantor
