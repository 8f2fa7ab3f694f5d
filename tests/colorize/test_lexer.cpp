// Splitting script text into tokens, and the errors the lexer reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colorize/lexer.h"
#include "colorize/script_file.h"
#include "support/script_sinks.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// A lexer over a script file holding the given text, positioned like at the
// start of a run: the next token is the first one of the file. The boxes it
// shows are written into shown.
class LexerFixture {
 public:
  // The box sink and the host go in before anything is read, because the priming call below can
  // already report an error, as it does for the input "$". The lexer reads one token ahead: that
  // priming call only loads the first token into the lookahead, and its return value is dropped.
  explicit LexerFixture(const std::string& text) {
    test::write_boxes_into(host_, shown);
    lexer.set_host(host_);
    test::write_text(dir_.file("script.pal.ini"), text);
    EXPECT_TRUE(file_.open(dir_.file("script.pal.ini").string()));
    lexer.reset();
    lexer.next_token();
  }

  // Every token up to and including the end of the file, as "kind text".
  std::string describe_all() {
    // This ends only because the lexer always reaches EndOfFile, even after an invalid character:
    // "x $ y" gives "identifier x | end of file" and the y never appears.
    std::string description;
    while (true) {
      const Token& token = lexer.next_token();
      if (!description.empty()) description += " | ";
      description += describe(token);
      if (token.kind == TokenKind::EndOfFile) return description;
    }
  }

  // Only numbers carry a value and only identifiers and strings carry text; the other kinds are
  // described by their name alone, so "a," becomes "identifier a" and then "comma".
  static std::string describe(const Token& token) {
    std::string text = token_kind_name(token.kind);
    if (token.kind == TokenKind::Number) text += " " + std::to_string(token.value);
    if (token.kind == TokenKind::Identifier || token.kind == TokenKind::String) text += " " + token.text;
    return text;
  }

  Lexer lexer{file_};
  std::string shown;

 private:
  ScriptHost host_;
  // Members are destroyed in reverse order, so file_ goes before the folder that holds its script.
  test::TempDir dir_;
  ScriptFile file_;
};

struct TokenCase {
  std::string input;
  std::string tokens;
};

class TokenSequence : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenSequence, ReadsTheExpectedTokens) {
  LexerFixture fixture(GetParam().input);
  EXPECT_EQ(fixture.describe_all(), GetParam().tokens) << "input: " << GetParam().input;
}

// Identifiers are lowered, strings keep their case. 0b101 is 4 + 1 = 5, a leading zero does not
// mean octal (017 is 17), a prefix without digits is 0, and values above 32 bits stay at
// 4294967295. A comment yields one end of line, with or without a newline behind it. An
// unterminated string is still handed out, and its newline stays a token of its own. The case with
// a NUL byte passes its length, since the literal alone would stop at "a".
INSTANTIATE_TEST_SUITE_P(
    Lexer, TokenSequence,
    ::testing::Values(TokenCase{"SetPalette", "identifier setpalette | end of file"},
                      TokenCase{"\"Hello World\"", "string Hello World | end of file"},
                      TokenCase{"_a1 b_2", "identifier _a1 | identifier b_2 | end of file"},
                      TokenCase{"0x1F 0X1f 31", "number 31 | number 31 | number 31 | end of file"},
                      TokenCase{"0b101 0 017 007", "number 5 | number 0 | number 17 | number 7 | end of file"},
                      TokenCase{"0b,", "number 0 | comma | end of file"}, TokenCase{"0x", "number 0 | end of file"},
                      TokenCase{"0x1fg", "number 31 | identifier g | end of file"},
                      TokenCase{"0xFFFFFFFF 99999999999 0x123456789",
                                "number 4294967295 | number 4294967295 | number 4294967295 | end of file"},
                      TokenCase{"12ab", "number 12 | identifier ab | end of file"},
                      TokenCase{"a,b", "identifier a | comma | identifier b | end of file"},
                      TokenCase{".,+:()[]=", "dot | comma | '+' | ':' | '(' | ')' | '[' | ']' | '=' | end of file"},
                      TokenCase{"a # remark, \"not a string\"\nb",
                                "identifier a | end of line | identifier b | end of file"},
                      TokenCase{"# comment without a newline", "end of line | end of file"},
                      TokenCase{"a\r\nb\r\n", "identifier a | end of line | identifier b | end of line | end of file"},
                      TokenCase{"a\rb", "identifier a | end of file"},
                      TokenCase{std::string("a\0b", 3), "identifier a | end of file"},
                      TokenCase{"x $ y", "identifier x | end of file"}, TokenCase{"\xC3\xA9", "end of file"},
                      TokenCase{"\"abc\nd", "string abc | end of line | identifier d | end of file"},
                      TokenCase{"", "end of file"}),
    test::named_cases([](const TokenCase& c) { return c.input; }));

// The rest of an overlong token is swallowed, not split off: of 1500 letters 477 are dropped, and
// the next token is already the string. Cutting counts as no error.
TEST(Lexer, TokenTextIsCutAt1023Characters) {
  const std::string long_name(1500, 'n');
  LexerFixture fixture(long_name + " \"" + std::string(1100, 's') + "\" 7");
  const Token identifier = fixture.lexer.next_token();
  EXPECT_EQ(identifier.text, std::string(1023, 'n'));
  const Token string = fixture.lexer.next_token();
  EXPECT_EQ(string.kind, TokenKind::String);
  EXPECT_EQ(string.text.size(), 1023u);
  EXPECT_EQ(fixture.lexer.next_token().value, 7u);
  EXPECT_EQ(fixture.lexer.script_errors(), 0);
}

struct PositionCase {
  std::string input;
  int token_index;  // counted from 0
  // Token positions count from 0, while error messages add 1 to both line and column.
  int line;
  int column;
};

class TokenPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(TokenPosition, IsTheFirstCharacterCountedFromZero) {
  LexerFixture fixture(GetParam().input);
  for (int index = 0; index < GetParam().token_index; ++index) fixture.lexer.next_token();
  const Token& token = fixture.lexer.next_token();
  EXPECT_EQ(token.line, GetParam().line);
  EXPECT_EQ(token.column, GetParam().column);
}

// A tab counts as one column, so the x of "\tx" is at 1. The end of line that a comment yields
// sits at its '#': column 3 in " \t # remark".
INSTANTIATE_TEST_SUITE_P(Lexer, TokenPosition,
                         ::testing::Values(PositionCase{"", 0, 0, 0}, PositionCase{" \t # remark\n", 0, 0, 3},
                                           PositionCase{"\tx", 0, 0, 1}, PositionCase{"ab, cd", 2, 0, 4},
                                           PositionCase{"a\r\n  b", 2, 1, 2}, PositionCase{"a\n\n    abc", 3, 2, 4}),
                         test::named_cases([](const PositionCase& c) { return c.input; }));

// A caller that reads past the end must keep getting EndOfFile, or loops that wait for it could
// run on.
TEST(Lexer, TheEndOfTheFileIsHandedOutAgainAndAgain) {
  LexerFixture fixture("x");
  fixture.lexer.next_token();
  for (int call = 0; call < 3; ++call) EXPECT_EQ(fixture.lexer.next_token().kind, TokenKind::EndOfFile);
}

struct ErrorCase {
  std::string input;
  std::string first_error;
};

class LexerError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexerError, IsReportedAtItsPositionCountedFromOne) {
  LexerFixture fixture(GetParam().input);
  // The description is not needed here; reading to the end brings out every error, so that the
  // count of 1 below covers the whole input.
  fixture.describe_all();
  EXPECT_EQ(fixture.lexer.first_error(), GetParam().first_error);
  EXPECT_EQ(fixture.lexer.script_errors(), 1);
}

// An unterminated string is reported where it breaks off, not at its opening quote. In "\"abc\n"
// that is the newline, column 5; when the file ends first it is the last character, the c in
// column 6 of "x \"abc".
INSTANTIATE_TEST_SUITE_P(Lexer, LexerError,
                         ::testing::Values(ErrorCase{"$", "At line 1, col 1: invalid character"},
                                           ErrorCase{"ok\n  -1", "At line 2, col 3: invalid character"},
                                           ErrorCase{"a\rb", "At line 1, col 2: invalid character"},
                                           ErrorCase{"\"abc\n", "At line 1, col 5: unterminated string"},
                                           ErrorCase{"x \"abc", "At line 1, col 6: unterminated string"}),
                         test::named_cases([](const ErrorCase& c) { return c.first_error; }));

TEST(Lexer, ExpectTokenReportsTheWantedAndTheFoundKindWithoutConsuming) {
  LexerFixture fixture("a\n");
  // Takes the a, which leaves the end of line in the lookahead. The failed expect_token must leave
  // it there, so that the second call can still find it.
  fixture.lexer.next_token();
  EXPECT_EQ(fixture.lexer.expect_token(TokenKind::Comma), nullptr);
  EXPECT_EQ(fixture.lexer.first_error(), "At line 1, col 2: comma expected, not end of line");
  EXPECT_EQ(fixture.lexer.lookahead().kind, TokenKind::EndOfLine);
  const Token* end_of_line = fixture.lexer.expect_token(TokenKind::EndOfLine);
  ASSERT_NE(end_of_line, nullptr);
  EXPECT_EQ(end_of_line->kind, TokenKind::EndOfLine);
}

TEST(Lexer, ReportsTheThirdLineFifthCharacterAsLine3Col5) {
  LexerFixture fixture("a\n\n    abc");
  fixture.lexer.next_token();
  fixture.lexer.next_token();
  fixture.lexer.next_token();
  EXPECT_EQ(fixture.lexer.expect_token(TokenKind::Number), nullptr);
  EXPECT_EQ(fixture.lexer.first_error(), "At line 3, col 5: number expected, not identifier");
}

TEST(Lexer, ShowsOnlyTheFirstErrorOfARunButCountsAll) {
  LexerFixture fixture("\"abc\n$");
  fixture.describe_all();
  EXPECT_EQ(fixture.shown, "Script error: At line 1, col 5: unterminated string\n");
  EXPECT_EQ(fixture.lexer.script_errors(), 2);
}

}  // namespace
}  // namespace vantor
