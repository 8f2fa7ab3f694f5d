// Where each label of the open script is defined, gathered in one pass over
// the file whenever it has changed, so that goto, call and the choice of a
// scene's section read nothing, however long the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "colorize/script_file.h"

namespace vantor {

// A label line and the line after it, where a jump to the label continues.
struct LabelLine {
  int64_t start = 0;      // offset of the label line
  int64_t next = 0;       // offset of the line after it
  int32_t next_line = 0;  // number of the line after it, from 0
};

// A line defines a label when, after any leading blanks, it holds the label's
// name lower-cased and then a colon; the first such line of the file wins.
class LabelIndex {
 public:
  // Past this much memory for names the rest of a file is searched line by
  // line instead: no real script comes near it, and a file of nothing but
  // labels must not take memory without bound.
  static constexpr size_t kDefaultBudget = 8u << 20;

  explicit LabelIndex(size_t budget = kDefaultBudget) : budget_(budget) {}

  // Reads the whole file once; the file is left at its start.
  void build(ScriptFile& file);
  // Whether the index was built from the file as it now stands: an editor
  // may have saved it in place since, before its watcher reported it.
  bool describes(const ScriptFile& file) const { return built_from_ == file.stamp(); }

  // The first line of the file that defines name. Found in the index, or for
  // a name holding a colon and past the budget, by reading on from the first
  // line that can hold it.
  std::optional<LabelLine> find(ScriptFile& file, std::string_view name) const;

 private:
  class Builder;

  // Keyed by the line's lower-cased text between its leading blanks and its
  // first colon: a name without a colon matches exactly the lines with that key.
  std::unordered_map<std::string, LabelLine> first_;
  FileStamp built_from_;
  // Whether every line is in the index; if not, the line where the budget
  // ran out, from which the rest is searched.
  bool complete_ = true;
  int64_t rest_start_ = 0;
  int32_t rest_line_ = 0;
  size_t budget_;
};

}  // namespace vantor
