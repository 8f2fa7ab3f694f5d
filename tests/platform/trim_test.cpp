// Lines of hand-edited files lose only the blanks at their ends.
#include "platform/trim.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vantor {
namespace {

struct TrimCase {
  std::string_view input;
  std::string_view trimmed;
};

class Trim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trim, CutsBlanksAtTheEndsOnly) { EXPECT_EQ(trim(GetParam().input), GetParam().trimmed); }

INSTANTIATE_TEST_SUITE_P(Cases, Trim,
                         ::testing::Values(TrimCase{"palette = dusk", "palette = dusk"},
                                           TrimCase{" \t on 01FF10C0 \r", "on 01FF10C0"},  // Windows line end
                                           TrimCase{"a  b", "a  b"}, TrimCase{" \t\r ", ""}, TrimCase{"", ""},
                                           TrimCase{"\nx\n", "\nx\n"},  // a line's own end is the caller's
                                           TrimCase{"x", "x"}));

}  // namespace
}  // namespace vantor
