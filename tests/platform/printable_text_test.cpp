// Outside text printed on a terminal: nothing in it can steer the terminal.
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace vantor {
namespace {

struct EscapeCase {
  std::string input;
  std::string printed;
};

class PrintableText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableText, EscapesWhatCouldSteerATerminal) {
  EXPECT_EQ(printable_text(GetParam().input), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableText,
    ::testing::Values(EscapeCase{"games/tetris.gb", "games/tetris.gb"},
                      EscapeCase{"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // retitles a terminal
                      EscapeCase{"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"}, EscapeCase{std::string("a\0b", 3), "a\\x00b"},
                      EscapeCase{"\x7f", "\\x7f"}, EscapeCase{"C:\\x1b", "C:\\x5cx1b"},
                      EscapeCase{"Pok\xc3\xa9mon \xe2\x9c\x93", "Pok\xc3\xa9mon \xe2\x9c\x93"},  // valid UTF-8 stays
                      EscapeCase{"\xc2\x9b"
                                 "31m",
                                 "\\xc2\\x9b31m"},  // the C1 control CSI, as UTF-8
                      EscapeCase{"\x9b"
                                 "31m",
                                 "\\x9b31m"},                  // and as a raw byte
                      EscapeCase{"\xe9t\xc3", "\\xe9t\\xc3"},  // invalid and cut-off sequences
                      EscapeCase{"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"}),  // overlong, surrogate
    test::named_cases([](const EscapeCase& c) { return c.printed; }));

// A quote of outside text in a message is cut to a sane length, between
// characters, and says it was cut.
TEST(Excerpt, CutsLongTextBetweenCharactersWithAnEllipsis) {
  EXPECT_EQ(excerpt("jump"), "jump");
  EXPECT_EQ(excerpt(std::string(kExcerptCharacters, 'x')), std::string(kExcerptCharacters, 'x'));
  EXPECT_EQ(excerpt(std::string(100'000'000, 'x')), std::string(kExcerptCharacters, 'x') + "\u2026");
  EXPECT_EQ(excerpt("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9\u2026") << "two characters, four bytes";
  EXPECT_EQ(excerpt("", 0), "");
}

}  // namespace
}  // namespace vantor
