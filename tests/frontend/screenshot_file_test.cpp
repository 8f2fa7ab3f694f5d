#include "frontend/picture/screenshot_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_reader.h"
#include "support/read_only_folder.h"
#include "support/test_support.h"

namespace vantor {
namespace {

struct NameCase {
  std::string rom;
  int number;
  std::string png;
};

class ScreenshotName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScreenshotName, SitsBesideTheRomNamedAfterIt) {
  EXPECT_EQ(ScreenshotPath(GetParam().rom, GetParam().number), GetParam().png);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenshotName,
                         ::testing::Values(NameCase{"/games/tetris.gb", 1, "/games/tetris-1.png"},
                                           NameCase{"/games/my.game.gb", 12, "/games/my.game-12.png"},
                                           NameCase{"/games.old/game", 3, "/games.old/game-3.png"},
                                           NameCase{"tetris.gb", 2, "tetris-2.png"}),
                         test::named_cases([](const NameCase& c) { return c.rom; }));

// Every pixel distinct enough to show rows and columns kept in place.
PictureRgb Gradient() {
  PictureRgb rgb{};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t* pixel = &rgb[(y * kScreenWidth + x) * 3];
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[2] = 0x5A;
    }
  }
  return rgb;
}

TEST(SaveScreenshot, TakesTheFirstFreeNumberAndReplacesNothing) {
  test::TempDir dir;
  const std::string rom = dir.file("game.gb").string();
  const PictureRgb picture = Gradient();
  test::write_text(dir.file("game-1.png"), "someone else's");
  test::write_text(dir.file("game-3.png"), "someone else's");

  const ScreenshotResult first = SaveScreenshot(picture, rom);
  ASSERT_TRUE(first.saved) << first.error;
  EXPECT_EQ(first.path, dir.file("game-2.png").string());
  const ScreenshotResult second = SaveScreenshot(picture, rom);
  ASSERT_TRUE(second.saved) << second.error;
  EXPECT_EQ(second.path, dir.file("game-4.png").string());
  EXPECT_EQ(test::read_file(dir.file("game-3.png")).size(), 14u) << "left as it was";

  const test::RgbPicture png = test::read_png(first.path);
  ASSERT_EQ(png.width, 160u);
  ASSERT_EQ(png.height, 144u);
  EXPECT_EQ(png.rgb, std::vector<uint8_t>(picture.begin(), picture.end()));
}

TEST(SaveScreenshot, SaysWhyItCouldNotSave) {
  test::TempDir dir;
  const ScreenshotResult no_game = SaveScreenshot(Gradient(), "");
  EXPECT_FALSE(no_game.saved);
  EXPECT_FALSE(no_game.error.empty());

  const ScreenshotResult no_folder = SaveScreenshot(Gradient(), dir.file("gone/game.gb").string());
  EXPECT_FALSE(no_folder.saved);
  EXPECT_NE(no_folder.error.find("No such file or directory"), std::string::npos) << no_folder.error;
  EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}

// A ROM in a folder that takes no new files has its screenshots (and its
// other numbered files) in the user's save folder, under its file name.
TEST(SaveScreenshot, GoesToTheSaveFolderForAReadOnlyRomFolder) {
  test::TempDir dir;
  const std::filesystem::path roms = dir.file("roms");
  std::filesystem::create_directories(roms);
  const test::ScopedVariable xdg("XDG_DATA_HOME", dir.file("data").c_str());
  const test::WithoutPermissionOverride without_override;
  std::filesystem::permissions(roms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const ScreenshotResult result = SaveScreenshot(Gradient(), (roms / "game.gb").string());
  std::filesystem::permissions(roms, std::filesystem::perms::owner_all);
  ASSERT_TRUE(result.saved) << result.error;
  EXPECT_EQ(result.path, dir.file("data/vantor/saves/game-1.png").string());
  EXPECT_TRUE(std::filesystem::is_empty(roms));
}

}  // namespace
}  // namespace vantor
