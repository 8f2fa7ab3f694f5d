/*
 * Turns the characters of the open script into tokens, staying one token ahead of the caller.
 * next_token hands out the look-ahead and has read_lookahead fetch the one after it, which picks a
 * reader by the first character; the readers all go through read_char, which keeps line and column
 * in step with the file. An error inside a token is therefore reported while the token before it
 * is being handed out. A run begins with reset and closes with end_run; in between, errors and
 * message boxes are counted and only the first ones shown.
 */
#include "colorize/lexer.h"

#include <array>

namespace vantor {

namespace {

// Indexed by the value of TokenKind, so the entries must keep the order of the enum.
constexpr std::array<const char*, 14> kKindNames = {
    "identifier", "number", "string", "dot", "comma", "end of line", "end of file",
    "'+'",        "':'",    "'('",    "')'", "'['",   "']'",         "'='",
};

// The characters that stand alone as tokens, in the order of their kinds from Dot on.
constexpr std::array<char, 11> kPunctuation = {'.', ',', '\n', '\0', '+', ':', '(', ')', '[', ']', '='};

bool is_blank(int character) { return character == ' ' || character == '\t'; }

bool is_digit(int character) { return character >= '0' && character <= '9'; }

// Only lower-case letters: everything outside strings is lower-cased on reading.
bool starts_identifier(int character) { return (character >= 'a' && character <= 'z') || character == '_'; }

bool continues_identifier(int character) { return starts_identifier(character) || is_digit(character); }

// Clamping after each digit keeps value times base within 64 bits, however many digits follow. For
// 4294967296 the last digit gives 0x100000000, which becomes 0xFFFFFFFF, and further digits leave
// it there. No digits at all, as after a bare 0x, give 0.
uint32_t number_value(const std::string& digits, int base) {
  constexpr uint64_t kLargest = 0xFFFFFFFF;
  uint64_t value = 0;
  for (const char digit : digits) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(digit, base));
    if (value > kLargest) value = kLargest;
  }
  return static_cast<uint32_t>(value);
}

constexpr char kMessageTitle[] = "Script message";

std::string error_text(int32_t line, int32_t column, const std::string& message) {
  return "At line " + std::to_string(line) + ", col " + std::to_string(column) + ": " + message;
}

}  // namespace

const char* token_kind_name(TokenKind kind) { return kKindNames.at(static_cast<size_t>(kind)); }

// The same letter can be a digit in one base and not in another: 'b' gives 11 in base 16 but -1 in
// base 10.
int digit_value(int character, int base) {
  int value = -1;
  if (is_digit(character)) value = character - '0';
  if (character >= 'a' && character <= 'f') value = character - 'a' + 10;
  return value < base ? value : -1;
}

void Lexer::show_message(MessageIcon icon, const std::string& title, const std::string& text) const {
  if (host_ != nullptr && host_->show_message) host_->show_message(icon, title, text);
}

void Lexer::reset() {
  line_ = 0;
  column_ = 0;
  last_line_ = 0;
  last_column_ = 0;
  last_read_hit_end_ = false;
  lookahead_ = Token{};
  consumed_ = Token{};
  script_errors_ = 0;
  first_error_.clear();
  messages_shown_ = 0;
  messages_hidden_ = 0;
}

void Lexer::show_script_message(const std::string& text) {
  if (messages_shown_ == kMaxMessagesPerRun) {
    ++messages_hidden_;
    return;
  }
  ++messages_shown_;
  show_message(MessageIcon::Information, kMessageTitle, text);
}

// After 13 texts in one run, ten had their own box and this one says that 3 more are not shown.
// Clearing the count keeps a second call silent.
void Lexer::end_run() {
  if (messages_hidden_ == 0) return;
  const char* noun = messages_hidden_ == 1 ? " more message" : " more messages";
  show_message(MessageIcon::Information, kMessageTitle, std::to_string(messages_hidden_) + noun + " not shown");
  messages_hidden_ = 0;
}

// The result refers to consumed_, so the next call overwrites it; copy a token that is needed for
// longer.
const Token& Lexer::next_token() {
  if (consumed_.kind == TokenKind::EndOfFile) return consumed_;
  consumed_ = lookahead_;
  if (consumed_.kind != TokenKind::EndOfFile) read_lookahead();
  return consumed_;
}

// On a mismatch the look-ahead is not consumed, so the caller can still examine it.
const Token* Lexer::expect_token(TokenKind kind) {
  if (lookahead_.kind == kind) return &next_token();
  report_error_at(lookahead_,
                  std::string(token_kind_name(kind)) + " expected, not " + token_kind_name(lookahead_.kind));
  return nullptr;
}

// consumed_ is left alone: once the end of the file has been handed out, next_token keeps
// returning it, and only reset gets reading going again.
void Lexer::restart_at(const ScriptPosition& position) {
  file_.seek(position.offset);
  line_ = position.line;
  column_ = position.column;
  last_line_ = 0;
  last_column_ = 0;
  last_read_hit_end_ = false;
  lookahead_.kind = TokenKind::EndOfLine;
}

ScriptPosition Lexer::position() const { return {file_.tell(), line_, column_}; }

// Line and column count from 1 here. A host with on_script_error gets the first error through it
// instead of a message box; first_error_ is kept either way.
void Lexer::report_error(int32_t line, int32_t column, const std::string& message) {
  if (script_errors_ == 0) {
    first_error_ = error_text(line, column, message);
    if (host_ != nullptr && host_->on_script_error) {
      host_->on_script_error({file_.path(), line, column, message});
    } else {
      show_message(MessageIcon::Error, "Script error", first_error_);
    }
  }
  ++script_errors_;
}

void Lexer::report_error_at(const Token& token, const std::string& message) {
  report_error(token.line + 1, token.column + 1, message);
}

int Lexer::read_char() {
  const int character = file_.get();
  last_read_hit_end_ = character == ScriptFile::kEnd;
  if (last_read_hit_end_) return 0;
  // The place of the character just read, from which tokens and errors take their position and to
  // which unread_char returns.
  last_line_ = line_;
  last_column_ = column_;
  ++column_;
  if (character == '\n') {
    ++line_;
    column_ = 0;
  }
  return character;
}

int Lexer::read_char_lower() {
  const int character = read_char();
  return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}

// Goes back one character at most, because only a single earlier position is kept.
void Lexer::unread_char(int character) {
  // Nothing was read at the end of the file, so there is nothing to give back.
  if (last_read_hit_end_) return;
  line_ = last_line_;
  column_ = last_column_;
  file_.unget(character);
}

void Lexer::read_lookahead() {
  lookahead_.text.clear();
  lookahead_.value = 0;
  int character = read_char_lower();
  lookahead_.line = last_line_;
  lookahead_.column = last_column_;
  if (is_blank(character)) {
    while (is_blank(character)) character = read_char_lower();
    // A token's column is that of its first character, not of the blanks before it.
    lookahead_.column = last_column_;
  }
  if (character == '#') {
    skip_comment();
  } else if (starts_identifier(character)) {
    read_identifier(character);
  } else if (is_digit(character)) {
    read_number(character);
  } else if (character == '"') {
    read_string();
  } else {
    read_punctuation(character);
  }
}

void Lexer::skip_comment() {
  int character = 0;
  do {
    character = read_char();
  } while (character != '\n' && !last_read_hit_end_);
  // The comment took the newline with it, so it stands for the end of its line. If the file ends
  // inside a comment, the caller gets this end of line first and the end of the file next.
  lookahead_.kind = TokenKind::EndOfLine;
}

void Lexer::read_identifier(int first) {
  int character = first;
  while (continues_identifier(character)) {
    // Characters past the limit are read but dropped, so an identifier of 1500 characters is one
    // token of 1023, with no second token made from the remainder.
    if (lookahead_.text.size() < kMaxTokenText) lookahead_.text.push_back(static_cast<char>(character));
    character = read_char_lower();
  }
  unread_char(character);
  lookahead_.kind = TokenKind::Identifier;
}

void Lexer::read_number(int first) {
  int base = 10;
  int character = first;
  // The prefix stays out of the text: 0x1f is kept as 1f and gives 31, 0b101 as 101 and gives 5. A
  // plain leading zero is a decimal digit, so 012 gives 12.
  if (first == '0') {
    character = read_char_lower();
    if (character == 'x' || character == 'b') {
      base = character == 'x' ? 16 : 2;
      character = read_char_lower();
    } else {
      lookahead_.text.push_back('0');
    }
  }
  while (digit_value(character, base) >= 0) {
    if (lookahead_.text.size() < kMaxTokenText) lookahead_.text.push_back(static_cast<char>(character));
    character = read_char_lower();
  }
  unread_char(character);
  lookahead_.kind = TokenKind::Number;
  lookahead_.value = number_value(lookahead_.text, base);
}

void Lexer::read_string() {
  lookahead_.kind = TokenKind::String;
  int character = read_char();
  while (character != '"' && character != '\n' && character != 0) {
    if (lookahead_.text.size() < kMaxTokenText) lookahead_.text.push_back(static_cast<char>(character));
    character = read_char();
  }
  if (character == '"') return;
  report_error(last_line_ + 1, last_column_ + 1, "unterminated string");
  // The newline still ends the line, so that the run stops where the error is.
  unread_char(character);
}

void Lexer::read_punctuation(int character) {
  for (size_t index = 0; index < kPunctuation.size(); ++index) {
    if (character == kPunctuation[index]) {
      // The kind is found by counting on from Dot: ':' has index 5 and Dot is 3, which makes 8,
      // Colon. Both orders must therefore change together.
      lookahead_.kind = static_cast<TokenKind>(static_cast<size_t>(TokenKind::Dot) + index);
      return;
    }
  }
  report_error(last_line_ + 1, last_column_ + 1, "invalid character");
  // Ends the token stream as if the file stopped here.
  lookahead_.kind = TokenKind::EndOfFile;
}

}  // namespace vantor
