// The player's palette on the console: a game without a script is drawn
// in it from its load, through resets and state loads, and at once when it
// changes; a game with a script keeps its script's colours.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/console.h"
#include "system/palette_presets.h"

namespace vantor::test {
namespace {

// Video RAM is all zeros at power-on: the whole picture is background
// colour 0, which BGP shows in shade 0.
uint32_t top_left_colour(const Console& console) {
  auto picture = std::make_unique<PictureRgb>();
  console.picture(*picture);
  return static_cast<uint32_t>((*picture)[0]) << 16 | (*picture)[1] << 8 | (*picture)[2];
}

DmgPalette preset(const char* name) { return find_palette_preset(name).value().colours; }

// The first frame after power-on ends before it has drawn a whole picture.
void run_frames(Console& console) {
  for (int frame = 0; frame < 2; ++frame) console.run_frame(true);
}

RomSpec titled_loop(const std::string& title) {
  RomSpec spec;
  spec.title = title;
  spec.code = {0x18, 0xFE};
  return spec;
}

TEST(ConsolePalette, AGameWithoutAScriptIsDrawnInThePalette) {
  TempDir dir;
  auto console = std::make_unique<Console>();
  EXPECT_EQ(console->palette(), default_palette_preset().colours);
  console->set_palette(preset("ocean"));
  write_file(dir.file("plain.gb"), make_rom(titled_loop("PLAIN")));
  ASSERT_TRUE(console->load_rom(dir.file("plain.gb").string()));
  run_frames(*console);
  EXPECT_EQ(top_left_colour(*console), preset("ocean").background[0]);

  // At once, from the next frame drawn.
  console->set_palette(preset("contrast"));
  console->redraw_frame();
  EXPECT_EQ(top_left_colour(*console), preset("contrast").background[0]);

  std::vector<uint8_t> state(console->state_size());
  ASSERT_EQ(console->state_save(state), state.size());
  ASSERT_TRUE(console->reset_game());
  run_frames(*console);
  EXPECT_EQ(top_left_colour(*console), preset("contrast").background[0]) << "after a reset";
  ASSERT_EQ(console->state_load(state), StateLoadResult::Loaded);
  console->redraw_frame();
  EXPECT_EQ(top_left_colour(*console), preset("contrast").background[0]) << "after a state load";
}

TEST(ConsolePalette, AGameWithAScriptKeepsItsScriptsColours) {
  TempDir dir;
  write_text(dir.file("SCRIPTED.pal.ini"), "init:\nsetpalette 0, 0x102030, 0x405060, 0x708090, 0xa0b0c0\nend\n");
  write_file(dir.file("scripted.gb"), make_rom(titled_loop("SCRIPTED")));
  Console console;
  console.set_palette(preset("sepia"));
  ASSERT_TRUE(console.load_rom(dir.file("scripted.gb").string()));
  ASSERT_TRUE(console.script_report().active);
  run_frames(console);
  const uint32_t scripted = top_left_colour(console);
  EXPECT_NE(scripted, preset("sepia").background[0]);
  console.set_palette(preset("contrast"));
  console.redraw_frame();
  EXPECT_EQ(top_left_colour(console), scripted);
}

TEST(PalettePresets, AtLeastEightWithNamesOfTheirOwnAndTheGreensFirst) {
  const auto presets = palette_presets();
  ASSERT_GE(presets.size(), 8u);
  EXPECT_EQ(std::string(presets[0].name), "greens");
  const ShadeColours greens = {0xD3DE34, 0xA5B52B, 0x70831B, 0x284440};
  EXPECT_EQ(presets[0].colours, (DmgPalette{greens, greens, greens}));
  std::set<std::string> names;
  for (const PalettePreset& each : presets) {
    EXPECT_TRUE(names.insert(each.name).second) << each.name;
    EXPECT_EQ(find_palette_preset(each.name)->colours, each.colours);
  }
  EXPECT_FALSE(find_palette_preset("Greens"));
  EXPECT_FALSE(find_palette_preset(""));
}

}  // namespace
}  // namespace vantor::test
