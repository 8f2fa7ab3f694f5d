#include "frontend/files/player_settings.h"

#include <gtest/gtest.h>

#include "frontend/files/config_files.h"
#include "support/test_support.h"

namespace vantor {
namespace {

TEST(PlayerSettings, WrittenSettingsReadBackAndMissingOnesAreDefaults) {
  const PlayerSettings changed{75, 4, true, true, true, 480, 432};
  EXPECT_EQ(ParseSettings(FormatSettings(changed)), changed);
  EXPECT_EQ(ParseSettings(""), PlayerSettings{});
  EXPECT_EQ(FormatSettings(PlayerSettings{}).find("window_"), std::string::npos) << "no size kept yet";
}

TEST(PlayerSettings, ReadingIsLenient) {
  struct Case {
    const char* text;
    PlayerSettings expected;
  };
  const Case cases[] = {
      {"  rewind_key = 70 \r\nkeep_aspect_ratio=1\n", {70, kUnlimitedSpeed, true}},
      {"[vantor]\n# fast_forward=2\nfast_forward=3", {82, 3, false}},
      {"hardware_exact=true\n", {82, kUnlimitedSpeed, false, true}},
      {"hardware_exact=yes\n", {}},
      {"lcd_ghosting=true\n", {82, kUnlimitedSpeed, false, false, true}},
      // Values out of range or not numbers leave only their own setting alone.
      {"fast_forward=5\nrewind_key=82x\nkeep_aspect_ratio=yes\nrewind_key=72\n", {72, kUnlimitedSpeed, false}},
      {"fast_forward=99999999999999\nvolume=3\n=\n\n\x01\x02", {}},
      {"window_width=640\nwindow_height=576\n", {82, kUnlimitedSpeed, false, false, false, 640, 576}},
      {"window_width=0\nwindow_height=-5\n", {}},
      {"window_width=99999\nwindow_height=2x\n", {}},
      // A side without the other is no size, and would not be written back.
      {"window_width=640\nwindow_height=0\n", {}},
      {"window_height=576\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettings(c.text), c.expected) << c.text;
}

TEST(PlayerSettings, FileIsMadeWithItsFolderAndAMissingOneGivesTheDefaults) {
  test::TempDir dir;
  const std::string path = ConfigFilePath(dir.path().c_str(), nullptr, kSettingsFileName);
  EXPECT_EQ(LoadSettings(path), PlayerSettings{});
  const PlayerSettings changed{90, 8, true};
  ASSERT_TRUE(SaveSettings(changed, path));
  EXPECT_EQ(LoadSettings(path), changed);
  EXPECT_EQ(path, dir.path().string() + "/vantor/settings.ini");
}

}  // namespace
}  // namespace vantor
