// The index of label lines: the first line that defines a name wins, in the
// index and on the slow path past its memory budget alike.
#include "colorize/label_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_support.h"

namespace vantor {
namespace {

// Lines 0 to 6; the last one has no newline.
constexpr char kScript[] =
    "# start\n"
    "  Alpha:\n"
    "beta: gamma: addtilerule 0, 1\n"
    "alpha:\n"
    "\tdelta:\r\n"
    "epsilon\n"
    "zeta:";

struct Lookup {
  std::string name;
  std::optional<int32_t> next_line;  // of the line after the label line; none when no line defines it
  std::string next_text;             // the text from there up to the end of its line
};

const Lookup kLookups[] = {
    {"alpha", 2, "beta: gamma: addtilerule 0, 1"},
    {"beta", 3, "alpha:"},
    {"beta: gamma", 3, "alpha:"},
    {"delta", 5, "epsilon"},
    {"zeta", 7, ""},
    {"epsilon", std::nullopt, ""},
    {"gamma", std::nullopt, ""},
    {"Alpha", std::nullopt, ""},
    {"", std::nullopt, ""},
};

// The default budget, one that holds the first label only, and none at all.
class LabelLookups : public ::testing::TestWithParam<size_t> {};

TEST_P(LabelLookups, FindTheFirstLineThatDefinesTheName) {
  test::TempDir dir;
  test::write_text(dir.file("s.pal.ini"), kScript);
  ScriptFile file;
  ASSERT_TRUE(file.open(dir.file("s.pal.ini").string()));
  LabelIndex index(GetParam());
  index.build(file);
  EXPECT_TRUE(index.describes(file));

  for (const Lookup& lookup : kLookups) {
    SCOPED_TRACE(lookup.name);
    const std::optional<LabelLine> found = index.find(file, lookup.name);
    ASSERT_EQ(found.has_value(), lookup.next_line.has_value());
    if (!found) continue;
    EXPECT_EQ(found->next_line, *lookup.next_line);
    file.seek(found->next);
    std::string text;
    file.read_line(text);
    EXPECT_EQ(text, lookup.next_text);
  }
}

INSTANTIATE_TEST_SUITE_P(Budgets, LabelLookups, ::testing::Values(LabelIndex::kDefaultBudget, 100, 0),
                         test::named_cases([](size_t budget) { return std::to_string(budget) + " bytes"; }));

TEST(LabelIndex, NoLongerDescribesAFileSavedInPlaceOnceItIsReadAgain) {
  test::TempDir dir;
  test::write_text(dir.file("s.pal.ini"), "a:\n");
  ScriptFile file;
  ASSERT_TRUE(file.open(dir.file("s.pal.ini").string()));
  LabelIndex index;
  index.build(file);
  test::write_text(dir.file("s.pal.ini"), "b:\na:\n");
  file.sync();
  EXPECT_FALSE(index.describes(file));
  index.build(file);
  EXPECT_EQ(index.find(file, "a")->next_line, 2);
}

}  // namespace
}  // namespace vantor
