#include "colorize/script_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "colorize/commands.h"
#include "colorize/interpreter.h"
#include "colorize/rule_hiding.h"
#include "colorize/script.h"
#include "colorize/script_arguments.h"
#include "colorize/script_file.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"
#include "video/color_tables.h"

namespace vantor {

namespace {

constexpr uint32_t kLargestComponent = 0xFF;
constexpr uint32_t kLargestColour = 0xFFFFFF;
constexpr int kMaxSuggestionDistance = 2;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Outside text, cut to a length a message can hold and safe for a terminal.
std::string quoted(const std::string& word) { return "'" + printable_text(excerpt(word)) + "'"; }

std::string hex(uint32_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << value;
  return text.str();
}

// The word of the source line that starts at column (from 0): a name or
// number, a string with its quotes, or a single mark; "" at a blank or past
// the end.
std::string word_at(const std::string& line, size_t column) {
  // A column past the end is normal here, since an error can stand at the end of a line; callers
  // then leave the quoted word out of the message.
  if (column >= line.size() || line[column] == ' ' || line[column] == '\t') return "";
  if (line[column] == '"') {
    const size_t close = line.find('"', column + 1);
    // A string with no closing quote runs to the end of the line.
    return line.substr(column, close == std::string::npos ? std::string::npos : close - column + 1);
  }
  size_t end = column;
  while (end < line.size() && word_character(line[end])) ++end;
  // At least one character is taken, so a mark such as "(" comes back as itself although it is no
  // word character.
  return line.substr(column, std::max<size_t>(end - column, 1));
}

// Counts the insertions, deletions and replacements that turn one word into the other, keeping a
// single row of the usual table. Before row i is filled, row[j] holds the cost of turning the
// first i - 1 letters of from into the first j of to. "setpalete" to "setpalette" gives 1, for the
// one missing letter.
size_t edit_distance(std::string_view from, std::string_view to) {
  std::vector<size_t> row(to.size() + 1);
  for (size_t j = 0; j <= to.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= from.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= to.size(); ++j) {
      // The old row[j] is saved before it is overwritten, because the next column needs it as its
      // diagonal.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[to.size()];
}

// The statement closest to a mistyped one, or "" when none is close.
std::string suggestion_for(const std::string& word) {
  std::vector<std::string_view> names(command_names().begin(), command_names().end());
  // These three are handled by run_line itself rather than passed to run_command, so they are
  // added to the names by hand.
  names.insert(names.end(), {"goto", "call", "end"});
  std::string best;
  // Starting one above the limit makes the strict comparison below accept distances up to 2 and
  // keep the first of equally close names.
  size_t best_distance = kMaxSuggestionDistance + 1;
  for (const std::string_view name : names) {
    const size_t distance = edit_distance(lower(word), name);
    // A short word is a few letters away from almost anything.
    if (distance < best_distance && distance <= std::max<size_t>(1, word.size() / 3)) {
      best_distance = distance;
      best = name;
    }
  }
  return best;
}

// The script's lines as written, without their line ends, and where each
// starts in the file.
struct SourceLines {
  std::vector<std::string> text;
  std::vector<int64_t> start;
};

std::optional<SourceLines> read_source(const std::string& path) {
  // Binary mode keeps the carriage returns, so the offsets counted here are true byte offsets that
  // the lexer can be restarted at.
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  SourceLines lines;
  int64_t offset = 0;
  std::string line;
  while (std::getline(file, line)) {
    lines.start.push_back(offset);
    // The offset grows by the line as read, before its carriage return is dropped, plus 1 for the
    // newline. For "ab\r\ncd" the first line counts 3 + 1, so the second starts at 4.
    offset += static_cast<int64_t>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.text.push_back(line);
  }
  return lines;
}

// The label a line defines, as the label search reads it: the lower-cased
// text between the leading blanks and the first colon, when that is a name
// or a bracketed section; nothing otherwise.
std::optional<std::string> label_of(const std::string& line, size_t& column) {
  // The column is handed back to the caller, but means something only when a label is returned.
  column = line.find_first_not_of(" \t");
  const size_t colon = line.find(':');
  // A colon as the first character leaves an empty name; turning it away here is also what makes
  // key.front() below valid.
  if (column == std::string::npos || colon == std::string::npos || colon <= column) return std::nullopt;
  const std::string key = lower(line.substr(column, colon - column));
  if (key.front() == '[') return key;
  if (std::isdigit(static_cast<unsigned char>(key.front()))) return std::nullopt;
  // Colons inside other statements are sifted out here: the text before them holds a blank or a
  // quote, as in msgbox "a: b", so it is no name.
  if (!std::all_of(key.begin(), key.end(), word_character)) return std::nullopt;
  return key;
}

// Expects the lower-cased key that label_of returns. The length of 10 is 8 hex digits and the two
// brackets.
bool is_section_name(const std::string& key) {
  if (key == "[default]") return true;
  return key.size() == 10 && key.front() == '[' && key.back() == ']' &&
         std::all_of(key.begin() + 1, key.end() - 1,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The lines from one label to the next, and what they do that later checks need.
struct Block {
  std::string name;
  std::set<uint32_t> palettes;     // setpalette
  std::vector<std::string> jumps;  // goto and call targets
  bool ends = false;               // holds an end, so it does not run on into the next block
};

// A place where a palette or custom tile is put to use. The block is an index into the checker's
// blocks, or -1 before the first label; number is the first one used and count how many follow on
// from it, itself included.
struct Use {
  int block;
  uint32_t number;
  uint32_t count;
  int line;    // from 0
  int column;  // from 0
};

// Serves both for the label a goto or call names and for a label's own definition, with line and
// column from 0.
struct Reference {
  std::string label;
  int line;
  int column;
};

// What a line does to the order the lines run in, and the colour rule it
// holds, if any.
enum class FlowKind { kNext, kGoto, kCall, kEnd };

struct Flow {
  FlowKind kind = FlowKind::kNext;
  Reference target{};  // the label of a goto or call, where the line names it
  int rule = -1;       // index into the rules
};

class Checker {
 public:
  Checker(const std::string& path, SourceLines source) : path_(path), source_(std::move(source)) {
    // Script boxes are swallowed, since msgbox commands are carried out during the check.
    host_.show_message = [](MessageIcon, const std::string&, const std::string&) {};
    // The callback holds this, so the checker has to stay at one address while its lexer is in
    // use; the member ScriptFile, which cannot be copied, already rules out copying it.
    host_.on_script_error = [this](const ScriptError& error) { report_run_error(error); };
    lexer_.set_host(host_);
  }

  std::vector<ScriptDiagnostic> run() {
    if (!file_.open(path_)) {
      add(0, 0, true, "cannot open the script");
      return diagnostics_;
    }
    lexer_.reset();
    flow_.resize(source_.text.size());
    for (int line = 0; line < static_cast<int>(source_.text.size()); ++line) {
      note_label(line);
      run_line(line);
      inspect_line(line);
    }
    check_references();
    check_call_depth();
    check_palette_uses();
    check_custom_tile_uses();
    check_hidden_rules();
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(), [](const auto& a, const auto& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return diagnostics_;
  }

 private:
  // line and column from 0.
  void add(int line, int column, bool error, const std::string& message) {
    diagnostics_.push_back({path_, line + 1, column + 1, error, message});
  }

  std::string word(int line, int column) const {
    if (line < 0 || line >= static_cast<int>(source_.text.size()) || column < 0) return "";
    return word_at(source_.text[line], static_cast<size_t>(column));
  }

  // The errors a run would report keep their text; the word at fault
  // follows, and for an unknown command the one probably meant.
  void report_run_error(const ScriptError& error) {
    if (collecting_tokens_) return;
    line_failed_ = true;
    const std::string at_fault = word(error.line - 1, error.column - 1);
    std::string message = error.message;
    if (!at_fault.empty()) message += " " + quoted(at_fault);
    if (error.message == "unkown instruction") {
      const std::string meant = suggestion_for(at_fault);
      if (!meant.empty()) message += ", did you mean " + meant + "?";
    }
    diagnostics_.push_back({path_, error.line, error.column, true, message});
  }

  void note_label(int line) {
    size_t column = 0;
    const std::optional<std::string> key = label_of(source_.text[line], column);
    if (!key) return;
    const int at = static_cast<int>(column);
    // emplace leaves an existing entry alone, so the map keeps the first line of each label and
    // first->second is that line even for a duplicate.
    const auto [first, inserted] = labels_.emplace(*key, line);
    if (!inserted) {
      add(line, at, false,
          "duplicate label " + quoted(*key) + ": only the first, on line " + std::to_string(first->second + 1) +
              ", ever runs");
    }
    if (key->front() == '[' && !is_section_name(*key)) {
      add(line, at, false,
          "section " + quoted(*key) + " never runs: a section is [default] or a checksum of 8 hex digits");
    } else if (key->front() != '[' && *key != "init") {
      jump_labels_.push_back({*key, line, at});
    }
    // A duplicate or a section that never runs gets its block too; otherwise its palettes would be
    // credited to the block above.
    blocks_.push_back({*key, {}, {}, false});
  }

  // Gives -1 until the first label, which the callers test before indexing blocks_.
  int current_block() const { return static_cast<int>(blocks_.size()) - 1; }

  void start_line(int line) {
    lexer_.forget_errors();
    lexer_.restart_at({source_.start[line], line, 0});
    // Moves the line's first token into the lookahead, where run_line and line_tokens expect to
    // find it.
    lexer_.next_token();
  }

  // The line as a run would read it, on scratch tables, for the errors a run
  // would stop at; goto and call only note their labels.
  void run_line(int line) {
    line_failed_ = false;
    start_line(line);
    const TokenKind kind = lexer_.lookahead().kind;
    if (kind == TokenKind::Identifier) {
      const Token statement = lexer_.next_token();
      if (lexer_.lookahead().kind == TokenKind::Colon) return;
      if (statement.text == "goto" || statement.text == "call") {
        if (const std::optional<Token> label = read_label_argument(lexer_)) {
          references_.push_back({label->text, label->line, label->column});
          if (current_block() >= 0) blocks_[current_block()].jumps.push_back(label->text);
          flow_[line] = {statement.text == "goto" ? FlowKind::kGoto : FlowKind::kCall, references_.back()};
        }
      } else if (statement.text == "end") {
        if (current_block() >= 0) blocks_[current_block()].ends = true;
        flow_[line].kind = FlowKind::kEnd;
      } else {
        run_command(lexer_, *scratch_, statement);
      }
    } else if (kind != TokenKind::LeftBracket && kind != TokenKind::EndOfLine && kind != TokenKind::EndOfFile) {
      lexer_.report_error_at(lexer_.lookahead(), "only instruction, label or section is allowed here");
    }
  }

  std::vector<Token> line_tokens(int line) {
    // Set before start_line, because reading the first token can already raise an error.
    collecting_tokens_ = true;
    start_line(line);
    std::vector<Token> tokens;
    while (lexer_.lookahead().kind != TokenKind::EndOfLine && lexer_.lookahead().kind != TokenKind::EndOfFile) {
      tokens.push_back(lexer_.next_token());
    }
    collecting_tokens_ = false;
    return tokens;
  }

  // What the line's command does that the checks at the end need, and the
  // colours it silently cuts to size.
  void inspect_line(int line) {
    const std::vector<Token> tokens = line_tokens(line);
    if (tokens.empty() || tokens[0].kind != TokenKind::Identifier) return;
    size_t at = 1;
    std::string command = tokens[0].text;
    if (command == "dovarid" && tokens.size() > 2 && tokens[1].kind == TokenKind::Dot) {
      command = tokens[2].text;
      at = 3;
    }
    const std::vector<Argument> arguments = split_arguments(tokens, at);
    if (command == "setpalette") inspect_setpalette(arguments);
    if (command == "addtilerule") inspect_assignment(arguments, palette_uses_, 0xFF);
    if (command == "settile") inspect_assignment(arguments, custom_uses_, 0xFFFF);
    if (command == "settilesetdata" && !arguments[0].empty() && arguments[0][0]->kind == TokenKind::Number) {
      custom_defined_.insert(arguments[0][0]->value);
    }
    if (line_failed_) return;
    if (command == "addtiledatarule" || command == "addscreenrule") inspect_value(arguments.back(), palette_uses_);
    if (command == "settiledatatile") inspect_value(arguments.back(), custom_uses_);
    if (command == "addspriterule") inspect_sprite_rule(arguments);
    if (std::optional<RuleLine> rule = rule_line_of(tokens[0], command, arguments)) {
      rules_.push_back(std::move(*rule));
      flow_[line].rule = static_cast<int>(rules_.size()) - 1;
    }
  }

  // A palette or custom tile the last argument names.
  void inspect_value(const Argument& value, std::vector<Use>& uses) {
    if (value.size() != 1 || value[0]->kind != TokenKind::Number) return;
    uses.push_back({current_block(), value[0]->value, 1, value[0]->line, value[0]->column});
  }

  // The palette is the last number, before the register when one is named.
  void inspect_sprite_rule(const std::vector<Argument>& arguments) {
    if (arguments.size() < 2) return;
    const Argument& last = arguments.back();
    const bool one_register = last.size() == 1 && last[0]->kind == TokenKind::Identifier;
    inspect_value(arguments[arguments.size() - (one_register ? 2 : 1)], palette_uses_);
  }

  void inspect_setpalette(const std::vector<Argument>& arguments) {
    if (!arguments[0].empty() && arguments[0][0]->kind == TokenKind::Number && current_block() >= 0) {
      blocks_[current_block()].palettes.insert(arguments[0][0]->value);
    }
    for (size_t index = 1; index < arguments.size(); ++index) inspect_colour(arguments[index]);
  }

  void inspect_colour(const Argument& colour) {
    if (colour.empty()) return;
    const Token& first = *colour[0];
    // 0x1FF8000, for example, is reported with 0xFF8000 as the colour in use.
    if (first.kind == TokenKind::Number && first.value > kLargestColour) {
      add(first.line, first.column, false,
          "colour " + quoted(word(first.line, first.column)) + " is above 0xFFFFFF: only its low 24 bits, " +
              hex(first.value & kLargestColour) + ", are used");
    }
    if (first.kind != TokenKind::Identifier) return;
    // In a colour that starts with a name, each number is held to one byte; 300 is reported as 300
    // & 255 = 44.
    for (const Token* component : colour) {
      if (component->kind != TokenKind::Number || component->value <= kLargestComponent) continue;
      add(component->line, component->column, false,
          "colour component " + quoted(word(component->line, component->column)) +
              " is above 255: " + std::to_string(component->value & kLargestComponent) + " is used");
    }
  }

  // addtilerule and settile: "tile, value" or "first, last, value"; the
  // one-value form keeps only the bits the table holds.
  void inspect_assignment(const std::vector<Argument>& arguments, std::vector<Use>& uses, uint32_t value_mask) {
    if (arguments.size() < 2) return;
    const auto first = tile_argument(arguments[0]);
    const auto second = tile_argument(arguments[1]);
    if (!first || !second) return;
    if (arguments.size() == 2) {
      uses.push_back({current_block(), second->first & value_mask, 1, second->second->line, second->second->column});
      return;
    }
    const auto value = tile_argument(arguments[2]);
    if (!value) return;
    // The two ends may come in either order: 7 to 10 and 10 to 7 both give 4 tiles. With value 20
    // the use then covers numbers 20 to 23. Only the custom tile check reads the count; the
    // palette check looks at the number alone.
    const uint32_t count = std::max(first->first, second->first) - std::min(first->first, second->first) + 1;
    uses.push_back({current_block(), value->first, count, value->second->line, value->second->column});
  }

  // A jump to an unknown label is an error, a label nobody names only a warning. Any reference
  // counts as naming it, wherever it stands, so two labels that only call each other pass.
  void check_references() {
    for (const Reference& reference : references_) {
      if (labels_.count(reference.label) == 0) {
        add(reference.line, reference.column, true, "label " + reference.label + " not found");
      }
    }
    for (const Reference& label : jump_labels_) {
      const bool named = std::any_of(references_.begin(), references_.end(),
                                     [&](const Reference& reference) { return reference.label == label.label; });
      if (!named) {
        add(label.line, label.column, false,
            "label " + quoted(label.label) +
                " never runs: runs start at init, [default] or a checksum section, other labels only by goto or call");
      }
    }
  }

  // Returns the first block of that name, in keeping with labels_, or -1 when there is none.
  int block_of_label(const std::string& name) const {
    for (size_t index = 0; index < blocks_.size(); ++index) {
      if (blocks_[index].name == name) return static_cast<int>(index);
    }
    return -1;
  }

  // The palettes defined by the block and by every block it goes on to:
  // those it jumps to, and the next one when it has no end.
  std::set<uint32_t> palettes_reached_from(int block) const {
    std::set<uint32_t> palettes;
    std::set<int> visited;
    std::vector<int> pending = {block};
    while (!pending.empty()) {
      const int index = pending.back();
      pending.pop_back();
      // Takes care of unknown labels (-1), of running past the last block and of jumps that form a
      // loop, which would otherwise never finish.
      if (index < 0 || index >= static_cast<int>(blocks_.size()) || !visited.insert(index).second) continue;
      palettes.insert(blocks_[index].palettes.begin(), blocks_[index].palettes.end());
      for (const std::string& jump : blocks_[index].jumps) pending.push_back(block_of_label(jump));
      // Only an end stops the walk; a block with a goto is still taken to run on into the next
      // one. That makes the set larger and the warnings fewer.
      if (!blocks_[index].ends) pending.push_back(index + 1);
    }
    return palettes;
  }

  void check_palette_uses() {
    // Worked out once, as it is the same for each use. Without an init label the set is empty. The
    // order of lines within a block plays no part: a setpalette below the use counts as well.
    const std::set<uint32_t> from_init = palettes_reached_from(block_of_label("init"));
    for (const Use& use : palette_uses_) {
      // Palette 0 is the default colours; lines before the first label never run.
      if (use.number == 0 || use.block < 0) continue;
      if (from_init.count(use.number) != 0 || palettes_reached_from(use.block).count(use.number) != 0) continue;
      add(use.line, use.column, false,
          "palette " + quoted(word(use.line, use.column)) + " has no setpalette " + std::to_string(use.number) +
              " in init or in this section: its tiles are black unless another section defined it before");
    }
  }

  // The labels runs start at, init first, then the sections as they stand
  // in the file.
  std::vector<std::pair<std::string, int>> entry_labels() const {
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [name, line] : labels_) {
      if (name == "init" || (name.front() == '[' && is_section_name(name))) entries.emplace_back(name, line);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return (a.first == "init") != (b.first == "init") ? a.first == "init" : a.second < b.second;
    });
    return entries;
  }

  // The line after the label line, or -1 for a label no line defines.
  int line_after(const std::string& label) const {
    const auto found = labels_.find(label);
    return found == labels_.end() ? -1 : found->second + 1;
  }

  // Scripts have no conditions, so each run goes through the same lines
  // every time. Follows goto, call and end from the label a run starts at,
  // within the lines a run may go through, handing visit each line with the
  // calls it is nested in; visit returns false to stop the run there.
  template <typename Visit>
  void follow_run(int label_line, Visit visit) const {
    std::vector<int> returns;
    int line = label_line + 1;
    for (int64_t lines_run = 0; lines_run < kMaxLinesPerRun && line >= 0 && line < static_cast<int>(flow_.size());
         ++lines_run) {
      const Flow& flow = flow_[line];
      if (!visit(flow, static_cast<int>(returns.size()))) return;
      if (flow.kind == FlowKind::kEnd && returns.empty()) return;
      if (flow.kind == FlowKind::kCall) returns.push_back(line + 1);
      if (flow.kind == FlowKind::kEnd) {
        line = returns.back();
        returns.pop_back();
      } else {
        line = flow.kind == FlowKind::kNext ? line + 1 : line_after(flow.target.label);
      }
    }
  }

  // The calls that would nest too deep.
  void check_call_depth() {
    std::set<std::pair<int, int>> reported;
    // Named, not bound: clang 14 cannot capture a structured binding.
    for (const std::pair<std::string, int>& label : entry_labels()) {
      const std::string& entry = label.first;
      follow_run(label.second, [&](const Flow& flow, int depth) {
        if (flow.kind != FlowKind::kCall || depth < kMaxCallDepth) return true;
        if (reported.emplace(flow.target.line, flow.target.column).second) report_call_overflow(flow.target, entry);
        return false;
      });
    }
  }

  void report_call_overflow(const Reference& call, const std::string& entry) {
    add(call.line, call.column, false,
        "call " + quoted(call.label) + " nests deeper than " + std::to_string(kMaxCallDepth) + " calls when " + entry +
            " runs: the run stops here with call stack overflow");
  }

  // The rules that other rules hide wherever they colour, in every run.
  void check_hidden_rules() {
    std::vector<std::vector<size_t>> runs;
    for (const auto& entry : entry_labels()) {
      std::vector<size_t> met;
      follow_run(entry.second, [&](const Flow& flow, int depth) {
        if (flow.rule >= 0) met.push_back(static_cast<size_t>(flow.rule));
        return flow.kind != FlowKind::kCall || depth < kMaxCallDepth;
      });
      runs.push_back(std::move(met));
    }
    for (const HiddenRule& hidden : hidden_rules(rules_, runs)) {
      const RuleLine& rule = rules_[hidden.rule];
      std::string lines;
      for (const int line : hidden.by_lines) lines += (lines.empty() ? "" : ", ") + std::to_string(line + 1);
      add(rule.line, rule.column, false,
          rule.command + " never shows: " + (hidden.by_lines.size() == 1 ? "line " : "lines ") + lines +
              (hidden.by_lines.size() == 1 ? " wins" : " win") + " wherever it colours");
    }
  }

  void check_custom_tile_uses() {
    for (const Use& use : custom_uses_) {
      for (uint32_t custom = use.number; custom < use.number + use.count; ++custom) {
        if (custom_defined_.count(custom) != 0) continue;
        add(use.line, use.column, false,
            "custom tile " + std::to_string(custom) + " (from " + quoted(word(use.line, use.column)) +
                ") is never defined by settilesetdata: its tiles show blank");
        // One warning per use is enough: if 20 to 23 are used and only 20 and 21 defined, it names
        // 22 and stops.
        break;
      }
    }
  }

  std::string path_;
  SourceLines source_;
  ScriptHost host_;
  ScriptFile file_;
  Lexer lexer_{file_};
  std::unique_ptr<ColorTables> scratch_ = std::make_unique<ColorTables>();
  bool collecting_tokens_ = false;
  bool line_failed_ = false;  // the line has an error a run would stop at
  std::vector<RuleLine> rules_;
  std::vector<ScriptDiagnostic> diagnostics_;
  std::map<std::string, int> labels_;  // first line of each
  std::vector<Block> blocks_;
  std::vector<Reference> references_;
  std::vector<Flow> flow_;              // per line
  std::vector<Reference> jump_labels_;  // labels that only goto or call can reach
  std::vector<Use> palette_uses_;
  std::vector<Use> custom_uses_;
  std::set<uint32_t> custom_defined_;
};

bool is_regular_file(const std::string& path) {
  // Taking an error code keeps the call from throwing; a path that cannot be examined counts as no
  // regular file.
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::vector<ScriptDiagnostic> check_script(const std::string& path) {
  if (const std::string problem = script_file_problem(path); !problem.empty()) {
    return {{path, 1, 1, true, "the script is not read: " + problem}};
  }
  std::optional<SourceLines> source = read_source(path);
  if (!source) return {{path, 1, 1, true, "cannot read the script"}};
  return Checker(path, std::move(*source)).run();
}

std::string format_diagnostic(const ScriptDiagnostic& diagnostic) {
  return diagnostic.file + ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
         (diagnostic.error ? "error: " : "warning: ") + diagnostic.message;
}

std::string case_variant_of(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(path, error)) return "";
  const fs::path wanted(path);
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string wanted_name = lower(wanted.filename().string());
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    // The exact name is the file itself, there though unusable (a loop of links).
    if (lower(name) == wanted_name && name != wanted.filename().string()) return name;
  }
  return "";
}

int ScriptCheck::errors() const {
  return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(), [](const auto& d) { return d.error; }));
}

int ScriptCheck::warnings() const { return static_cast<int>(diagnostics.size()) - errors(); }

ScriptCheck check_script_file(const std::string& path) {
  ScriptCheck check{path, path, check_script(path), script_file_problem(path)};
  if (!check.not_used.empty()) check.not_used = file_name_of(path) + ": " + check.not_used;
  return check;
}

ScriptCheck check_rom_script(const Machine& machine, const std::string& rom_path) {
  const std::string expected = script_path(machine, rom_path);
  if (is_regular_file(expected) || !script_file_problem(expected).empty()) return check_script_file(expected);
  ScriptCheck check;
  check.expected_path = expected;
  const std::string variant = case_variant_of(check.expected_path);
  if (variant.empty()) return check;
  check.checked_path = directory_prefix_of(rom_path) + variant;
  check.not_used = "the script is named " + quoted(variant) + " but the cartridge title asks for " +
                   quoted(script_name(machine)) + " (letter case counts): it is not used";
  check.diagnostics.push_back({check.checked_path, 1, 1, false, check.not_used});
  std::vector<ScriptDiagnostic> found = check_script(check.checked_path);
  check.diagnostics.insert(check.diagnostics.end(), found.begin(), found.end());
  return check;
}

}  // namespace vantor
