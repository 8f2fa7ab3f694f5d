#include "frontend/texts/about_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/console/command_line.h"

namespace vantor {
namespace {

TEST(AboutText, NamesTheVersionFirst) {
  const std::string version = Version();
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_TRUE(AboutText(KeyBindings{}).starts_with("Vantor " + Version() + "\n"));
}

TEST(AboutText, NamesTheDefaultKeysAsTheBindingsHoldThem) {
  const std::string text = AboutText(KeyBindings{});
  for (const char* line :
       {"W, S, A, D: Up, Down, Left, Right\n", "L: A    K: B    Return: Start    Backspace: Select\n",
        "P: Pause    T: Turbo (while held)    R: Rewind (while held)\n", "F5: Save State    F6: Load State\n",
        "F8: Next slot    F7: Previous slot\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(AboutText, FollowsAChangedBinding) {
  KeyBindings keys;
  keys.pause = 'Q';
  keys.incSlot = 'N';
  const std::string text = AboutText(keys);
  EXPECT_NE(text.find("Q: Pause"), std::string::npos);
  EXPECT_NE(text.find("N: Next slot"), std::string::npos);
  EXPECT_EQ(text.find("P: Pause"), std::string::npos);
}

}  // namespace
}  // namespace vantor
