// The scene finder on logs written by hand: what is a scene change, what a
// scene, and which checksum selection tells the scenes apart.
#include "tools/scene_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/scene_report.h"

namespace vantor::cli {
namespace {

// A log of `frames` frame ends with the LCD on, every tile blank and every
// map cell 0 before the first, and changes added in the order of their frames.
class LogBuilder {
 public:
  explicit LogBuilder(long frames) {
    log_.script_active = true;
    log_.frames.resize(static_cast<size_t>(frames), FrameFacts{true, 0x91, false, 0, {}, {}});
    log_.pictures.push_back({});
  }

  // A picture of its own for each number.
  uint32_t picture(uint8_t number) {
    TileBytes bytes{};
    bytes.fill(number);
    for (uint32_t index = 0; index < log_.pictures.size(); ++index) {
      if (log_.pictures[index] == bytes) return index;
    }
    log_.pictures.push_back(bytes);
    return static_cast<uint32_t>(log_.pictures.size() - 1);
  }

  void tile(long frame, int tile, uint8_t number) {
    log_.changes[tile_element(tile)].push_back({frame, picture(number)});
  }
  void tiles(long frame, int first, int last, uint8_t number) {
    for (int tile = first; tile <= last; ++tile) this->tile(frame, tile, number);
  }
  void cell(long frame, int cell, uint8_t value) { log_.changes[map_cell_element(cell)].push_back({frame, value}); }
  void lcd_off(long first, long last) {
    for (long frame = first; frame <= last; ++frame) log_.frames[frame].lcd_on = false;
  }
  void switched_on(long frame) { log_.frames[frame].lcd_switched_on = true; }
  void lcdc(long first, long last, uint8_t value) {
    for (long frame = first; frame <= last; ++frame) log_.frames[frame].lcdc = value;
  }
  void shown(long first, long last, int tile) {
    for (long frame = first; frame <= last; ++frame) log_.frames[frame].shown.background.set(tile);
  }

  const SceneLog& log() const { return log_; }

 private:
  SceneLog log_;
};

std::vector<std::string> stretches_of(const SceneAnalysis& analysis) {
  std::vector<std::string> scenes;
  for (const Scene& scene : analysis.scenes) scenes.push_back(frames_text(scene));
  return scenes;
}

TEST(SceneFinder, AScreenLoadIsASceneChangeAndWhatChangesOnItsOwnIsNot) {
  LogBuilder builder(100);
  for (long frame = 10; frame < 100; frame += 8) builder.tile(frame, 30, frame % 16 == 10 ? 1 : 2);
  const long loads[] = {2, 50, 80};
  const uint8_t screens[] = {3, 4, 3};  // the first screen comes back at frame 80
  for (int index = 0; index < 3; ++index) builder.tiles(loads[index], 0, 19, screens[index]);
  builder.tile(20, 31, 5);
  builder.tile(60, 31, 6);
  builder.cell(30, 5, 1);  // a score on the map
  builder.cell(70, 5, 2);
  const auto analysis = find_scenes(builder.log());

  EXPECT_EQ(stretches_of(*analysis), (std::vector<std::string>{"2-49, 80-99", "50-79"}))
      << "frames 0-1 are too short to be a scene";
  const struct {
    int element;
    ElementKind kind;
  } kinds[] = {
      {tile_element(0), ElementKind::stable},       {tile_element(19), ElementKind::stable},
      {tile_element(30), ElementKind::animated},    {tile_element(31), ElementKind::streamed},
      {map_cell_element(5), ElementKind::streamed}, {tile_element(20), ElementKind::unchanged},
  };
  for (const auto& k : kinds) EXPECT_EQ(analysis->kinds[k.element], k.kind) << k.element;
}

// Animations a few frames apart would string the loads of several screens
// together into one long change; those that change that often are
// animated whatever changes with them.
TEST(SceneFinder, FastAnimationsDoNotHideTheSceneChangesAmongThem) {
  LogBuilder builder(120);
  for (long frame = 0; frame < 120; frame += 3) builder.tiles(frame, 40, 59, frame % 6 == 0 ? 1 : 2);
  for (long frame = 1; frame < 120; frame += 3) builder.tiles(frame, 60, 79, frame % 6 == 1 ? 1 : 2);
  builder.tiles(40, 0, 19, 7);
  builder.tiles(80, 0, 19, 8);
  const auto analysis = find_scenes(builder.log());
  EXPECT_EQ(stretches_of(*analysis), (std::vector<std::string>{"0-39", "40-79", "80-119"}));
  EXPECT_EQ(analysis->kinds[tile_element(45)], ElementKind::animated);
  EXPECT_EQ(analysis->kinds[tile_element(65)], ElementKind::animated);
}

// A text typed a letter a frame changes many cells, but slowly: no scene
// change, so the text box is one scene whatever it says.
TEST(SceneFinder, TextTypedLetterByLetterIsNoSceneChange) {
  LogBuilder builder(100);
  builder.tiles(1, 0, 19, 3);
  for (int letter = 0; letter < 40; ++letter)
    builder.cell(20 + 2 * letter, 12 * 32 + letter % 20, static_cast<uint8_t>(letter + 1));
  const auto analysis = find_scenes(builder.log());
  EXPECT_EQ(stretches_of(*analysis), (std::vector<std::string>{"1-99"}));
  EXPECT_EQ(analysis->kinds[map_cell_element(12 * 32)], ElementKind::streamed);
}

TEST(SceneFinder, ScenesNeedTheLcdOnAndSayHowTheyBegin) {
  LogBuilder builder(60);
  builder.tiles(0, 0, 19, 1);
  builder.switched_on(0);
  builder.lcd_off(10, 11);  // a load with the LCD off: the next screen comes with a switch-on
  builder.tiles(11, 0, 19, 2);
  builder.switched_on(12);
  builder.tiles(30, 0, 19, 3);  // a load with the LCD left on
  builder.tiles(40, 0, 19, 4);  // shown for two frames only
  builder.tiles(42, 0, 19, 5);
  const auto analysis = find_scenes(builder.log());
  ASSERT_EQ(stretches_of(*analysis), (std::vector<std::string>{"0-9", "12-29", "30-39", "42-59"}));
  EXPECT_FALSE(analysis->scenes[0].entered_with_lcd_on);
  EXPECT_FALSE(analysis->scenes[1].entered_with_lcd_on);
  EXPECT_TRUE(analysis->scenes[2].entered_with_lcd_on);
  EXPECT_TRUE(analysis->separation.check_every_frame);
  EXPECT_EQ(separation_lines(analysis->separation).front(), "checkeveryframe = true");
}

TEST(SceneFinder, TheSeparationTakesFewStableTilesThenRowsOfTheMap) {
  LogBuilder builder(100);
  builder.tiles(0, 0, 19, 1);   // screen 1
  builder.tiles(20, 4, 23, 2);  // screen 2: other tiles from 4 on
  builder.tiles(40, 4, 19, 1);  // screen 3: the tiles of screen 1 with another map row
  builder.tiles(40, 20, 23, 0);
  for (int column = 0; column < 20; ++column) builder.cell(40, 3 * 32 + column, 9);
  builder.lcdc(60, 79, 0x99);   // screen 4: screen 3's memory through the other background map
  builder.tiles(80, 4, 23, 2);  // back to screen 2
  for (int column = 0; column < 20; ++column) builder.cell(80, 3 * 32 + column, 0);
  const auto analysis = find_scenes(builder.log());

  ASSERT_EQ(stretches_of(*analysis), (std::vector<std::string>{"0-19", "20-39, 80-99", "40-59", "60-79"}));
  EXPECT_EQ(separation_lines(analysis->separation),
            (std::vector<std::string>{"checkeveryframe = true", "addtilecrc 4", "addmapcrc 0, 0, 3, 19, 3"}));
  EXPECT_EQ(analysis->separation.unseparated, (std::vector<std::pair<int, int>>{{2, 3}}))
      << "only LCDC tells screens 3 and 4 apart";
  const auto& scenes = analysis->scenes;
  EXPECT_NE(scenes[0].proposed, scenes[1].proposed);
  EXPECT_NE(scenes[0].proposed, scenes[2].proposed);
  EXPECT_NE(scenes[1].proposed, scenes[2].proposed);
  EXPECT_EQ(scenes[2].proposed, scenes[3].proposed);
}

// A checksum of no tiles is 0, which a reload never runs: even a single
// scene gets a tile, one it shows with pixels in it.
TEST(SceneFinder, TheOnlySceneGetsATileItShows) {
  LogBuilder builder(20);
  builder.tiles(0, 1, 19, 1);  // tile 0 stays blank
  builder.switched_on(0);
  builder.shown(0, 19, 0);
  builder.shown(0, 19, 7);
  const auto analysis = find_scenes(builder.log());
  ASSERT_EQ(analysis->scenes.size(), 1u);
  EXPECT_EQ(separation_lines(analysis->separation), std::vector<std::string>{"addtilecrc 7"});
  EXPECT_NE(analysis->scenes[0].proposed, 0u);
}

TEST(SceneFinder, ScenesKnowTheChecksumsTheScriptSawInThem) {
  LogBuilder builder(30);
  builder.tiles(0, 0, 19, 1);
  builder.tiles(10, 0, 19, 2);
  builder.tiles(20, 0, 19, 1);
  SceneLog log = builder.log();
  for (long frame = 0; frame < 30; ++frame) log.frames[frame].checksum = frame < 15 ? 0xA : 0xB;
  const auto analysis = find_scenes(log);
  ASSERT_EQ(analysis->scenes.size(), 2u);
  EXPECT_EQ(analysis->scenes[0].checksums, (std::vector<uint32_t>{0xA, 0xB}));
  EXPECT_EQ(analysis->scenes[1].checksums, (std::vector<uint32_t>{0xA, 0xB}));
  const std::string report = scene_report_text(log, *analysis);
  EXPECT_NE(report.find("scene 1: frames 0-9, 20-29, checksums 0000000a, 0000000b, proposed "), std::string::npos)
      << report;
  EXPECT_NE(report.find("warning: checksum 0000000a is seen in scene 1 (frames 0-9, 20-29) and scene 2 (frames 10-19)"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace vantor::cli
