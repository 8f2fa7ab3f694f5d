// The demo cartridge played headless: the pad input of --input-text takes it
// to each scene, --scenes shows each scene running its own script section,
// and --screenshot shows the section's colours.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <set>

#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VANTOR_SOURCE_DIR) / "examples" / "vantor-demo.gb";

// Start at frame 10 leaves the title; Select at 30 opens the second screen,
// B at 50 returns, Select at 60 opens it again and Select at 70 returns.
const std::string kTour =
    "10 start; 11 none; 30 select; 31 none; 50 b; 51 none; 60 select; 61 none; 70 select; 71 none";

struct SceneLine {
  long frame;
  std::string checksum;
};

// The --scenes lines, each required to name the section of its own checksum.
std::vector<SceneLine> scene_lines(const std::string& out) {
  static const std::regex kLine(R"(frame (\d+): checksum ([0-9a-f]{8}), (.*))");
  std::vector<SceneLine> lines;
  for (std::sregex_iterator match(out.begin(), out.end(), kLine), end; match != end; ++match) {
    EXPECT_EQ((*match)[3].str(), "section [" + (*match)[2].str() + "]") << "the script has no section for it";
    lines.push_back({std::stol((*match)[1].str()), (*match)[2].str()});
  }
  return lines;
}

TEST(DemoPlay, ThePadTakesItThroughTheScenesEachWithItsOwnSection) {
  const test::CliResult run =
      test::run_cli("--scenes --frames 80 --input-text '" + kTour + "' " + test::shell_quote(kDemo));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<SceneLine> lines = scene_lines(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_LT(lines[0].frame, 10) << "the title comes up at once";
  // The script looks for scenes at every frame end, and a scene is one once
  // its checksum has held for three of them: two frames after its button.
  const long frames[] = {10, 30, 50, 60, 70};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i + 1].frame, frames[i] + 2) << "two frames after its button";
  const std::string& title = lines[0].checksum;
  const std::string& play = lines[1].checksum;
  const std::string& second = lines[2].checksum;
  EXPECT_EQ(std::set<std::string>({title, play, second}).size(), 3u) << run.out;
  EXPECT_EQ(lines[3].checksum, play) << "B returns to the playfield";
  EXPECT_EQ(lines[4].checksum, second);
  EXPECT_EQ(lines[5].checksum, play) << "Select returns to the playfield";
}

TEST(DemoPlay, TheTitleWaitsForStart) {
  const test::CliResult run =
      test::run_cli("--scenes --frames 200 --input-text '20 a+b+select+up; 40 none' " + test::shell_quote(kDemo));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(scene_lines(run.out).size(), 1u) << run.out;
}

using Rgb = std::array<int, 3>;

struct Probe {
  int x;
  int y;
  Rgb colour;
  const char* what;
};

// The picture after `frames` frames of `input`, read back from the PNG.
test::RgbPicture screenshot(const std::string& input, int frames) {
  test::TempDir dir;
  const fs::path png = dir.file("shot.png");
  const test::CliResult run = test::run_cli("--frames " + std::to_string(frames) + " --input-text '" + input + "'" +
                                            " --screenshot " + test::shell_quote(png) + " " + test::shell_quote(kDemo));
  EXPECT_EQ(run.status, 0) << run.err;
  return test::read_png(png);
}

Rgb colour_at(const test::RgbPicture& picture, int x, int y) {
  const uint8_t* pixel = picture.at(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

// Colours as the script's setpalette lines give them, through every kind of
// rule: the title's rivet replaces the corner's picture (settiledatatile),
// the playfield's sprites have rules of their own (addspriterule) and its
// status bar is a row of screen cells (addscreenrule), the sea's sun is
// found by its picture (addtiledatarule).
TEST(DemoPlay, EachSceneShowsItsSectionsColoursAndCustomTiles) {
  const struct {
    const char* scene;
    std::string input;
    int frames;
    std::vector<Probe> probes;
  } cases[] = {
      {"title",
       "",
       20,
       {{0, 0, {236, 242, 255}, "the corner's custom rivet, shade 0 of palette 1"},
        {3, 3, {20, 28, 84}, "the rivet's middle, shade 3 of palette 1"},
        {33, 32, {170, 90, 0}, "the V of the title, shade 3 of the font's palette 2"}}},
      {"playfield",
       "10 start; 11 none",
       40,
       {{0, 0, {180, 100, 60}, "the wall, palette 4"},
        {106, 9, {200, 40, 80}, "the custom flower's heart, palette 5"},
        {74, 64, {10, 30, 120}, "the player's outline, palette 6"},
        {62, 72, {130, 20, 10}, "the ball's outline through OBP0, palette 7"},
        {86, 56, {70, 30, 120}, "the ghost's outline, palette 8"},
        {1, 137, {30, 40, 50}, "the status bar, palette 9"},
        {41, 140, {240, 240, 200}, "a digit of the status bar's clock, shade 3 of palette 9"}}},
      {"second screen",
       "10 start; 11 none; 30 select; 31 none",
       60,
       {{12, 84, {16, 20, 60}, "the sky, shade 3 of palette 10"},
        {0, 120, {70, 150, 90}, "the hills, palette 10"},
        {26, 16, {255, 255, 255}, "the S of SECOND, the letters' palette 12"}}},
      {"sea",
       "10 start; 11 none; 30 select; 31 none; 50 a; 51 none",
       120,
       {{131, 19, {255, 190, 30}, "the sun, shade 3 of palette 16"},
        {131, 8, {150, 210, 255}, "the sky above it, palette 13"}}},
  };
  for (const auto& c : cases) {
    const test::RgbPicture picture = screenshot(c.input, c.frames);
    ASSERT_EQ(picture.width, 160u) << c.scene;
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(colour_at(picture, probe.x, probe.y), probe.colour) << c.scene << ": " << probe.what;
    }
  }
}

// Leftmost column of the player's body colour on the line through its face.
int player_left(const test::RgbPicture& picture) {
  const Rgb body = {80, 140, 255};
  for (int x = 0; x < 160; ++x) {
    if (colour_at(picture, x, 67) == body) return x;
  }
  return -1;
}

TEST(DemoPlay, TheDPadMovesThePlayerAPixelAFrame) {
  const int still = player_left(screenshot("10 start; 11 none", 40));
  const int moved = player_left(screenshot("10 start; 11 right; 31 none", 40));
  ASSERT_NE(still, -1);
  EXPECT_EQ(moved - still, 20);
}

// A at the second screen fades to the sea with the LCD left on, copying the
// sea's tiles a quarter per frame while the screen is white, then its map:
// the half-copied tiles are never a scene, the white screen with the sea's
// tiles and the old map is one for three frames, and then the sea, whose
// section runs before the fade back in.
const std::string kToTheSea = "10 start; 11 none; 30 select; 31 none; 50 a; 51 none";

TEST(DemoPlay, TheFadeToTheSeaRunsTheSeasSectionOnce) {
  const test::CliResult run =
      test::run_cli("--scenes --frames 120 --input-text '" + kToTheSea + "' " + test::shell_quote(kDemo));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<SceneLine> lines = scene_lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  // After twelve frames of fading out, the last of the sea's own tiles is
  // written in frame 63 and holds at the ends of 64 and 65; the map follows
  // in frame 66 and holds at the ends of 67 and 68.
  EXPECT_EQ(lines[3].frame, 65);
  EXPECT_EQ(lines[4].checksum, "73ada870") << run.out;
  EXPECT_EQ(lines[4].frame, 68);
}

// The guide's walk-through reads a saved scene's checksum with one frame. The
// demo's script checks every frame, and a loaded state is a whole picture: its
// scene runs at once, not three frame ends later.
TEST(DemoPlay, AStateLoadedShowsItsSceneAtOnce) {
  test::TempDir dir;
  fs::copy_file(kDemo, dir.file("vantor-demo.gb"));
  fs::copy_file(kDemo.parent_path() / "VANTORDEMO.pal.ini", dir.file("VANTORDEMO.pal.ini"));
  const std::string rom = test::shell_quote(dir.file("vantor-demo.gb"));
  const test::CliResult saved =
      test::run_cli("--scenes --frames 20 --input-text '10 start; 11 none' --save-state 1 " + rom);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::vector<SceneLine> played = scene_lines(saved.out);
  ASSERT_EQ(played.size(), 2u) << saved.out;

  const test::CliResult loaded = test::run_cli("--load-state 1 --frames 1 --scenes " + rom);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  const std::vector<SceneLine> scenes = scene_lines(loaded.out);
  ASSERT_EQ(scenes.size(), 1u) << loaded.out;
  EXPECT_EQ(scenes[0].frame, 0);
  EXPECT_EQ(scenes[0].checksum, played[1].checksum) << "the playfield";
}

// The CLI's views of the last frame, on screens whose tiles are known.
TEST(DemoPlay, ScreenTilesSpritesAndMapShowWhereTheTilesAre) {
  test::TempDir dir;
  const test::CliResult sea =
      test::run_cli("--screen-tiles --map " + test::shell_quote(dir.file("map.png")) + " --frames 120 --input-text '" +
                    kToTheSea + "' " + test::shell_quote(kDemo));
  ASSERT_EQ(sea.status, 0) << sea.err;
  std::vector<std::string> rows;
  for (size_t start = 0, end; (end = sea.out.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(sea.out.substr(start, end - start));
  }
  ASSERT_EQ(rows.size(), 18u) << sea.out;
  EXPECT_EQ(rows[2].substr(16 * 4, 3), "  5") << "the sun";
  const std::string sand = "  4   4   4   4   4   4   4   4   4   4   4   4   4   4   4   4   4   4   4   4";
  EXPECT_EQ(rows[17], sand);
  // "THE SEA" in the font from tile 128 (the space): T is 128 + 30.
  EXPECT_EQ(rows[7].substr(6 * 4, 12), "158 146 143 ");

  const test::RgbPicture map = test::read_png(dir.file("map.png"));
  ASSERT_EQ(map.width, 640u);
  ASSERT_EQ(map.height, 576u);
  // The sun's cell: a grid line on its edge, its number "5" in white on a
  // black box in its corner (the digit's top row is lit across).
  auto colour = [&map](uint32_t x, uint32_t y) {
    const uint8_t* p = map.at(x, y);
    return p[0] << 16 | p[1] << 8 | p[2];
  };
  const uint32_t left = 16 * 32;
  const uint32_t top = 2 * 32;
  EXPECT_EQ(colour(left, top + 20), 0x404040);
  EXPECT_EQ(colour(left + 1, top + 1), 0x000000);
  EXPECT_EQ(colour(left + 2, top + 2), 0xFFFFFF);

  const test::CliResult second = test::run_cli(
      "--sprites --frames 40 --input-text '10 start; 11 none; 30 select; 31 none' " + test::shell_quote(kDemo));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "sprite 0: x 8, y 48, tile 5, flags 0x00, OBP0\n") << "the moon";
}

// The line for a tile of the last frame, as the script takes it: the sea's
// sun is coloured by exactly this line.
TEST(DemoPlay, TileDataPrintsTheRuleLineOfATilesPictureWithItsPalette) {
  const test::CliResult sun =
      test::run_cli("--tile-data 5 --frames 120 --input-text '" + kToTheSea + "' " + test::shell_quote(kDemo));
  ASSERT_EQ(sun.status, 0) << sun.err;
  EXPECT_EQ(sun.out, "addtiledatarule \"3c3c 7e7e ffff ffff ffff ffff 7e7e 3c3c\", 16\n");

  const std::string letter_a = "addtiledatarule \"3838 4444 4444 7c7c 4444 4444 4444 0000\", 2\n";
  for (const char* tile : {"139", "+11"}) {
    EXPECT_EQ(test::run_cli(std::string("--frames 20 --tile-data ") + tile + " " + test::shell_quote(kDemo)).out,
              letter_a)
        << tile;
  }
  for (const char* wrong : {"384", "+256", "x", "+", "-1"}) {
    const test::CliResult run = test::run_cli(std::string("--tile-data ") + wrong + " " + test::shell_quote(kDemo));
    EXPECT_EQ(run.status, 2) << wrong;
    EXPECT_NE(run.err.find(std::string("invalid value for --tile-data: ") + wrong), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vantor
