// Runs a colorization script straight from its file: statements are read and
// executed line by line, and goto, call and end move the file position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "colorize/label_index.h"
#include "colorize/lexer.h"
#include "colorize/script_file.h"
#include "video/color_tables.h"

namespace vantor {

inline constexpr int32_t kMaxCallDepth = 32;
// No script runs anywhere near this many lines in one run, so reaching it
// means goto went round in circles (or calls nested to run the same lines
// over and over); stopping keeps the emulation thread alive. Only the lines a
// run goes through count, not those a long script holds elsewhere.
inline constexpr int64_t kMaxLinesPerRun = 250'000;
// Lines can be as long as the file, so the lines alone do not bound the work:
// a goto over a few long lines would read for minutes within the line limit.
// No run needs to read anywhere near this much either.
inline constexpr int64_t kMaxBytesPerRun = 64 * 1024 * 1024;

struct ScriptInterpreter {
  ScriptFile script_file;
  // Built again at the start of a run whenever script_file changed.
  LabelIndex labels;
  Lexer lexer{script_file};
  std::array<ScriptPosition, kMaxCallDepth> call_stack{};
  int32_t call_depth = 0;
  int64_t lines_run = 0;
  bool goto_ran = false;              // in the current run
  int64_t bytes_read_before_run = 0;  // script_file.bytes_read() when the run began
};

// The label after goto or call: an identifier, or a string taken as written;
// nothing, with the error reported, when neither follows.
std::optional<Token> read_label_argument(Lexer& lexer);

// Closes the open script, opens path and runs it from label. 0 when the file
// cannot be opened or has no such label; otherwise 1, whatever errors the run
// reported.
int script_run(ScriptInterpreter& interpreter, ColorTables& colors, std::string_view label, const std::string& path);

// Runs the open script from label, from the file's current contents. 0 when
// no script is open or the label does not exist.
int script_run(ScriptInterpreter& interpreter, ColorTables& colors, std::string_view label);

}  // namespace vantor
