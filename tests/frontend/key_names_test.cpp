#include "frontend/input/key_names.h"

#include <gtest/gtest.h>

#include "frontend/input/key_bindings.h"
#include "support/test_support.h"

namespace vantor {
namespace {

struct NameCase {
  int32_t code;
  std::string name;
};

class KeyNameCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameCase, NamesTheKey) { EXPECT_EQ(KeyName(GetParam().code), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(Cases, KeyNameCase,
                         ::testing::Values(NameCase{87, "W"}, NameCase{344, "F5"}, NameCase{13, "Return"},
                                           NameCase{8, "Backspace"}, NameCase{32, "Space"}, NameCase{49, "1"},
                                           NameCase{59, ";"}, NameCase{340, "F1"}, NameCase{363, "F24"},
                                           NameCase{364, "Num Lock"}, NameCase{324, "Keypad 0"},
                                           NameCase{333, "Keypad 9"}, NameCase{315, "Up"}, NameCase{306, "Shift"},
                                           NameCase{366, "Page Up"}, NameCase{0, "Code 0"}, NameCase{-7, "Code -7"},
                                           NameCase{1000, "Code 1000"}),
                         test::named_cases([](const NameCase& c) { return "code " + std::to_string(c.code); }));

// The key dialog's buttons: the name first, the code config.cfg keeps after.
TEST(KeyLabel, NamesTheKeyWithItsCode) {
  EXPECT_EQ(KeyLabel(87), "W (87)");
  EXPECT_EQ(KeyLabel(344), "F5 (344)");
  EXPECT_EQ(KeyLabel(13), "Return (13)");
  EXPECT_EQ(KeyLabel(0), "0") << "no key has the code: the number alone";
  EXPECT_EQ(KeyLabel(-7), "-7");
}

TEST(KeyName, EveryDefaultKeyHasAName) {
  const KeyBindings defaults;
  for (int index = 0; index < kKeyBindingCount; ++index) {
    EXPECT_FALSE(KeyName(defaults[index]).starts_with("Code")) << index;
  }
}

}  // namespace
}  // namespace vantor
