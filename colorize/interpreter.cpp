#include "colorize/interpreter.h"

#include <optional>

#include "colorize/commands.h"
#include "platform/printable_text.h"

namespace vantor {

namespace {

// Moves to the line after the label line. When the label is missing and
// report_at is given, the error is reported at that token.
bool find_label(ScriptInterpreter& interpreter, std::string_view name, const Token* report_at) {
  const std::optional<LabelLine> label = interpreter.labels.find(interpreter.script_file, name);
  if (label) {
    interpreter.lexer.restart_at({label->next, label->next_line, 0});
    return true;
  }
  if (report_at != nullptr) {
    interpreter.lexer.report_error_at(*report_at, "label " + excerpt(name) + " not found");
  }
  return false;
}

void run_goto(ScriptInterpreter& interpreter) {
  interpreter.goto_ran = true;
  const std::optional<Token> label = read_label_argument(interpreter.lexer);
  if (label) find_label(interpreter, label->text, &*label);
}

void run_call(ScriptInterpreter& interpreter) {
  Lexer& lexer = interpreter.lexer;
  const std::optional<Token> label = read_label_argument(lexer);
  if (!label) return;
  if (interpreter.call_depth == kMaxCallDepth) {
    lexer.report_error_at(*label, "call stack overflow");
    return;
  }
  // The look-ahead after the label has been read, so this is in practice the
  // start of the next line; the line count comes back with it, so that errors
  // after the return name the right line.
  interpreter.call_stack[interpreter.call_depth++] = lexer.position();
  find_label(interpreter, label->text, &*label);
}

// False when the run is over: end outside any call.
bool run_end(ScriptInterpreter& interpreter) {
  if (interpreter.call_depth == 0) return false;
  interpreter.lexer.restart_at(interpreter.call_stack[--interpreter.call_depth]);
  return true;
}

// The statement starting with the identifier just consumed; false when it ends the run.
bool run_statement(ScriptInterpreter& interpreter, ColorTables& colors, const Token& statement) {
  if (interpreter.lexer.lookahead().kind == TokenKind::Colon) return true;
  if (statement.text == "goto") {
    run_goto(interpreter);
  } else if (statement.text == "call") {
    run_call(interpreter);
  } else if (statement.text == "end") {
    return run_end(interpreter);
  } else {
    run_command(interpreter.lexer, colors, statement);
  }
  return true;
}

// Whatever follows a complete statement on its line is passed over.
void skip_rest_of_line(Lexer& lexer) {
  while (lexer.lookahead().kind != TokenKind::EndOfLine && lexer.lookahead().kind != TokenKind::EndOfFile) {
    lexer.next_token();
  }
  if (lexer.lookahead().kind == TokenKind::EndOfLine) lexer.next_token();
}

// What a run has gone past when it did more work than any script needs, for
// its error message; nothing while it is within both limits.
std::optional<std::string> exceeded_limit(const ScriptInterpreter& interpreter) {
  if (interpreter.lines_run > kMaxLinesPerRun) return std::to_string(kMaxLinesPerRun) + " lines";
  const int64_t bytes_read = interpreter.script_file.bytes_read() - interpreter.bytes_read_before_run;
  if (bytes_read > kMaxBytesPerRun) return "reading " + std::to_string(kMaxBytesPerRun >> 20) + " MiB";
  return std::nullopt;
}

// Only a goto can send a run back over its lines for ever; calls nest too
// shallow to, though deep enough to run past the limit.
// Reported at the statement the run did not go on to.
void report_endless_run(ScriptInterpreter& interpreter, const std::string& limit) {
  Lexer& lexer = interpreter.lexer;
  const std::string suspect = interpreter.goto_ran ? ", does goto run in circles?" : "";
  lexer.report_error_at(lexer.lookahead(), "script stopped after " + limit + suspect);
}

int run_statements(ScriptInterpreter& interpreter, ColorTables& colors) {
  Lexer& lexer = interpreter.lexer;
  while (true) {
    ++interpreter.lines_run;
    if (const std::optional<std::string> limit = exceeded_limit(interpreter)) {
      report_endless_run(interpreter, *limit);
      return 1;
    }
    const TokenKind kind = lexer.lookahead().kind;
    if (kind == TokenKind::Identifier) {
      const Token statement = lexer.next_token();
      if (!run_statement(interpreter, colors, statement)) return 1;
    } else if (kind != TokenKind::LeftBracket && kind != TokenKind::EndOfLine) {
      lexer.report_error_at(lexer.lookahead(), "only instruction, label or section is allowed here");
    }
    skip_rest_of_line(lexer);
    if (lexer.script_errors() != 0 || lexer.lookahead().kind == TokenKind::EndOfFile) return 1;
  }
}

int run_from_label(ScriptInterpreter& interpreter, ColorTables& colors, std::string_view label) {
  interpreter.lexer.reset();
  interpreter.call_depth = 0;
  interpreter.lines_run = 0;
  interpreter.goto_ran = false;
  if (!interpreter.labels.describes(interpreter.script_file)) interpreter.labels.build(interpreter.script_file);
  interpreter.bytes_read_before_run = interpreter.script_file.bytes_read();
  if (!find_label(interpreter, label, nullptr)) return 0;
  const int result = run_statements(interpreter, colors);
  interpreter.lexer.end_run();
  return result;
}

}  // namespace

std::optional<Token> read_label_argument(Lexer& lexer) {
  if (lexer.lookahead().kind == TokenKind::String) return lexer.next_token();
  const Token* name = lexer.expect_token(TokenKind::Identifier);
  if (name == nullptr) return std::nullopt;
  return *name;
}

int script_run(ScriptInterpreter& interpreter, ColorTables& colors, std::string_view label, const std::string& path) {
  if (!interpreter.script_file.open(path)) return 0;
  return run_from_label(interpreter, colors, label);
}

int script_run(ScriptInterpreter& interpreter, ColorTables& colors, std::string_view label) {
  if (!interpreter.script_file.is_open()) return 0;
  interpreter.script_file.sync();
  return run_from_label(interpreter, colors, label);
}

}  // namespace vantor
