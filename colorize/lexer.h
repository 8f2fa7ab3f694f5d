// Splits the open script into tokens, one character of push-back and one
// token of look-ahead, and keeps the count of errors of the current run.
// Everything outside strings is read lower-cased.
#pragma once

#include <cstdint>
#include <string>

#include "colorize/script_file.h"
#include "core/host.h"

namespace vantor {

enum class TokenKind : int32_t {
  Identifier,
  Number,
  String,
  Dot,
  Comma,
  EndOfLine,
  EndOfFile,
  Plus,
  Colon,
  LeftParen,
  RightParen,
  LeftBracket,
  RightBracket,
  Equals,
};

// The name used in "%s expected, not %s".
const char* token_kind_name(TokenKind kind);

// Value of the digit 0-9 or a-f (lower case only) in base, or -1 if it is none.
int digit_value(int character, int base);

inline constexpr size_t kMaxTokenText = 1023;

struct Token {
  int32_t line = 0;    // from 0
  int32_t column = 0;  // from 0; a tab counts as one column
  TokenKind kind = TokenKind::EndOfLine;
  std::string text;    // identifier (lower-cased), digits of a number, contents of a string
  uint32_t value = 0;  // of a number; too large a number reads as 0xFFFFFFFF
};

// Where the next character will be read from, to come back to after a call.
struct ScriptPosition {
  int64_t offset = 0;
  int32_t line = 0;
  int32_t column = 0;
};

// A script that calls msgbox in a loop would otherwise bury the user under
// boxes, each waiting to be closed: one run shows this many at most.
inline constexpr int32_t kMaxMessagesPerRun = 10;

class Lexer {
 public:
  explicit Lexer(ScriptFile& file) : file_(file) {}

  // Start of a run: position 0, no errors, and a look-ahead of end of line so
  // that the first next_token reads the first real token.
  void reset();

  const Token& lookahead() const { return lookahead_; }
  // Hands out the look-ahead and reads the next one; the end of the file,
  // once handed out, is handed out again on every call.
  const Token& next_token();
  // next_token when the look-ahead has the kind; otherwise reports
  // "<kind> expected, not <kind>" at the look-ahead and returns null.
  const Token* expect_token(TokenKind kind);

  // After the file was moved to the start of a line: the look-ahead becomes
  // end of line, so that the next token is read from there.
  void restart_at(const ScriptPosition& position);
  ScriptPosition position() const;

  // Shows the first error of the run; later ones are only counted.
  void report_error(int32_t line, int32_t column, const std::string& message);
  void report_error_at(const Token& token, const std::string& message);
  int32_t script_errors() const { return script_errors_; }
  // A checker that reads on past an error starts each line with none, so
  // that every line's first error is reported.
  void forget_errors() {
    script_errors_ = 0;
    first_error_.clear();
  }

  // Where the script's errors and msgbox texts go: the host's sinks, or
  // standard error until a host is given. The host must outlive the lexer.
  void set_host(const Host& host) { host_ = &host; }
  void show_message(MessageIcon icon, const std::string& title, const std::string& text) const;
  const std::string& first_error() const { return first_error_; }

  // A msgbox text in a "Script message" box; past kMaxMessagesPerRun in one
  // run the texts are only counted.
  void show_script_message(const std::string& text);
  // End of a run: one last box telling how many texts were not shown, if any.
  void end_run();

 private:
  int read_char();
  int read_char_lower();
  void unread_char(int character);

  void read_lookahead();
  void read_identifier(int first);
  void read_number(int first);
  void read_string();
  void read_punctuation(int character);
  void skip_comment();

  ScriptFile& file_;
  int32_t line_ = 0;
  int32_t column_ = 0;
  int32_t last_line_ = 0;
  int32_t last_column_ = 0;
  bool last_read_hit_end_ = false;
  Token lookahead_;
  Token consumed_;
  int32_t script_errors_ = 0;
  std::string first_error_;
  const Host* host_ = nullptr;
  int32_t messages_shown_ = 0;
  int64_t messages_hidden_ = 0;
};

}  // namespace vantor
