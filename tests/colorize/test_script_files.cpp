// Scripts beside the ROM: their names, init at load, sections chosen by the
// scene checksum, reloading on save, and the colours of a rendered frame.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "colorize/script.h"
#include "colorize/script_check.h"
#include "colorize/script_file.h"
#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "persist/state.h"
#include "support/fake_watcher.h"
#include "support/game_boy_fixture.h"
#include "support/script_sinks.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kBlankTileCrc = 0xECBB4B55;  // CRC-32 of one tile of zero bytes
// Scripts write colours with red in the low byte, tables hold it in the high one: 0xFF in a script
// becomes 0xFF0000 here.
constexpr Palette kRed = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
constexpr Palette kBlue = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};

// A tile is 16 bytes, two for each of its 8 rows. The result is narrowed because zlib returns an
// unsigned long, which can be wider than the 32 bits of a checksum.
uint32_t crc_of_tile_filled_with(uint8_t byte) {
  const std::vector<uint8_t> tile(16, byte);
  return static_cast<uint32_t>(crc32(0, tile.data(), static_cast<uInt>(tile.size())));
}

// Bit 7 of LCDC is the LCD switch: 0x11 clears it, 0x91 sets it. The values go through io_write so
// that the switch-on, where scripts look for a new scene, really takes place.
void switch_lcd_off_and_on(Machine& machine) {
  io_write(machine, kLcdc, 0x11);
  io_write(machine, kLcdc, 0x91);
}

// The real watcher notices a save at some later moment, so tests wait here before they run a
// frame. The end of a frame acts on the flag and clears it; a frame run too early would find
// nothing to reload.
bool wait_for_reload_pending(const ScriptState& script) {
  return test::eventually([&] { return script.script_reload_pending.load() != 0; }, 5s);
}

// A ROM titled GAME in a temporary folder, its script GAME.pal.ini beside it.
class ScriptFileTest : public ::testing::Test {
 protected:
  // The script must be on disk before the ROM is loaded, since loading runs its init. The default
  // code is JR -2, a loop that leaves video memory and LCDC alone, so that only the test changes
  // scenes.
  void load(const std::string& script_text, std::vector<uint8_t> code = {0x18, 0xFE}) {
    test::write_text(script(), script_text);
    test::RomSpec spec;
    spec.title = "GAME";
    spec.code = std::move(code);
    game_boy = test::game_boy_with_rom(dir, spec);
    // Connected after the load, so scenes holds only what is found from here on.
    game_boy->script.host.on_scene = [this](uint32_t crc, SceneSection section) { scenes.emplace_back(crc, section); };
  }
  std::filesystem::path script() const { return dir.file("GAME.pal.ini"); }
  uint8_t palette_of(int tile) const { return game_boy->colors.tile_palette[tile]; }

  // Declared before game_boy and so destroyed after it: the folder is still there while the
  // machine and its watcher shut down.
  test::TempDir dir;
  std::unique_ptr<GameBoy> game_boy;
  std::vector<std::pair<uint32_t, SceneSection>> scenes;
};

struct TitleCase {
  std::string title;
  std::string name;
};

class ScriptName : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ScriptName, ComesFromTheTitleBytes) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.title = GetParam().title;
  // The file name differs from the title on purpose: the script's name must come from the ROM's
  // title bytes, and only its folder from the ROM's path.
  const auto game_boy = test::game_boy_with_rom(dir, spec, "rom file.gb");
  EXPECT_EQ(script_name(game_boy->machine), GetParam().name);
  EXPECT_EQ(script_path(game_boy->machine, game_boy->machine.unsaved.rom_path), dir.file(GetParam().name).string());
}

// Letters, digits, space, '-' and '.' are kept here, and other bytes such as '!', '/', 0x7F and
// 0x99 each become '_'. Only 15 title bytes count, so the P of the 16-letter title is lost. An
// empty title still gives a name, ".pal.ini".
INSTANTIATE_TEST_SUITE_P(ScriptFiles, ScriptName,
                         ::testing::Values(TitleCase{"SPACE-GAME", "SPACE-GAME.pal.ini"},
                                           TitleCase{"ABC \x99", "ABC _.pal.ini"},
                                           TitleCase{"A!B:C/d.e\x7f", "A_B_C_d.e_.pal.ini"},
                                           TitleCase{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO.pal.ini"},
                                           TitleCase{"", ".pal.ini"}),
                         test::named_cases([](const TitleCase& c) { return c.name; }));

TEST(ScriptFiles, ARomPathWithoutAFolderGivesAScriptInTheWorkingFolder) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.title = "GAME";
  const auto game_boy = test::game_boy_with_rom(dir, spec);
  // The result carries no folder, not even "./", so it is resolved against the working folder.
  EXPECT_EQ(script_path(game_boy->machine, "game.gb"), "GAME.pal.ini");
}

TEST_F(ScriptFileTest, LoadingTheRomRunsInitAndWatchesTheScript) {
  load("init:\nsetpalette 0, 0, 0, 0, 0\nsetpalette 1, 0x0000FF, 0, 0, 0\naddtilecrc 3\nend\n");
  EXPECT_EQ(game_boy->script.script_active, 1);
  EXPECT_TRUE(game_boy->script.watcher->watching());
  EXPECT_EQ(game_boy->colors.color_palettes[1][0], 0xFF0000u);
  EXPECT_EQ(game_boy->colors.color_palettes[0], Palette{});
  // crc_tiles is a bit set with one bit per tile: tile 3 is bit 3 of the first byte, 1 << 3 =
  // 0x08.
  EXPECT_EQ(game_boy->colors.crc_tiles[0], 0x08);
}

// Tile 5 of the first script would be bit 0x20; only 0x40 for tile 6 may remain, and the rule for
// tile 9 is gone. Palette 7 outlives the load, but palette 0 returns to default_palette.
TEST_F(ScriptFileTest, AnotherRomStartsFromFreshTablesButKeepsPalettesAndCustomTiles) {
  load("init:\nsetpalette 0, 0, 0, 0, 0\nsetpalette 7, 0x0000FF, 0, 0, 0\naddtilecrc 5\naddtilerule 9, 7\n");
  test::write_text(dir.file("NEXT.pal.ini"), "init:\naddtilecrc 6\n");
  test::RomSpec spec;
  spec.title = "NEXT";
  test::write_file(dir.file("next.gb"), test::make_rom(spec));
  ASSERT_TRUE(load_rom(*game_boy, dir.file("next.gb").string()));
  EXPECT_EQ(game_boy->colors.crc_tiles[0], 0x40);
  EXPECT_EQ(palette_of(9), 0);
  EXPECT_EQ(game_boy->colors.color_palettes[0], default_palette);
  EXPECT_EQ(game_boy->colors.color_palettes[7][0], 0xFF0000u);
}

TEST_F(ScriptFileTest, WithoutScriptOrInitNothingRunsAndNothingIsReported) {
  // The empty string stands for no script file at all. The second text has a section but no init,
  // which leaves the script inactive, so that even its [default] does not run at the LCD switch.
  for (const std::string text : {"", "[default]:\naddtilerule 0, 383, 1\nend\n"}) {
    std::filesystem::remove(script());
    if (text.empty()) {
      test::RomSpec spec;
      spec.title = "GAME";
      game_boy = test::game_boy_with_rom(dir, spec);
    } else {
      load(text);
    }
    std::string shown;
    test::write_boxes_into(game_boy->script.host, shown);
    switch_lcd_off_and_on(game_boy->machine);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(game_boy->script.interpreter.lexer.script_errors(), 0);
    EXPECT_EQ(game_boy->script.script_active, 0);
    EXPECT_FALSE(game_boy->script.watcher->watching());
    EXPECT_TRUE(scenes.empty());
    EXPECT_EQ(palette_of(0), 0);
    EXPECT_EQ(game_boy->colors.color_palettes[0], default_palette);
  }
}

// Opening a pipe the usual way would wait for a writer, with the emulation
// lock held; it is no script at all.
TEST_F(ScriptFileTest, ANamedPipeInThePlaceOfTheScriptIsNoScript) {
  test::make_named_pipe(script());
  test::RomSpec spec;
  spec.title = "GAME";
  game_boy = test::game_boy_with_rom(dir, spec);
  EXPECT_EQ(game_boy->script.script_active, 0);
  EXPECT_FALSE(game_boy->script.watcher->watching());
}

TEST_F(ScriptFileTest, TheCheckRunsTheSectionOfTheChecksumOnceWhileTheTilesStayTheSame) {
  load("init:\naddtilecrc 0\nend\n[ECBB4B55]:\naddtilerule 0, 383, 1\nend\n[default]:\naddtilerule 0, 383, 2\nend\n");
  switch_lcd_off_and_on(game_boy->machine);
  // A mark: had the second switch run the section again, tile 0 would be back at 1. The label is
  // in upper case here and in lower case elsewhere; both match the checksum.
  game_boy->colors.tile_palette[0] = 0;
  switch_lcd_off_and_on(game_boy->machine);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0], std::make_pair(kBlankTileCrc, SceneSection::Own));
  EXPECT_EQ(palette_of(0), 0);
  EXPECT_EQ(palette_of(383), 1);
}

TEST_F(ScriptFileTest, AChecksumWithoutItsSectionFallsBackToDefaultThenToNothing) {
  load("init:\naddtilecrc 0\nend\n[ecbb4b55]:\naddtilerule 0, 383, 1\nend\n[default]:\naddtilerule 0, 383, 2\nend\n");
  // Any change to tile 0 gives a checksum other than ecbb4b55, so the lookup misses the script's
  // own section and takes [default].
  game_boy->machine.mem.vram[0] = 0xFF;
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(palette_of(100), 2);

  // No frame runs in between, so this new text is not picked up by a reload: the section lookup
  // itself reads the file. The second byte has to change too, or the checksum would stay the same
  // and nothing would be looked up. Palette 0 afterwards shows that the rules of the last scene
  // are cleared even when no section follows.
  test::write_text(script(), "init:\naddtilecrc 0\nend\n[ecbb4b55]:\naddtilerule 0, 383, 1\nend\n");
  game_boy->machine.mem.vram[1] = 0xFF;
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(palette_of(100), 0);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].second, SceneSection::Default);
  EXPECT_EQ(scenes[1].second, SceneSection::None);
}

// Each box waits to be closed: a script that calls msgbox in a loop shows
// ten of them per run, then one that counts the rest.
TEST_F(ScriptFileTest, AMessageFloodShowsTenBoxesAndACountOfTheRestPerRun) {
  load("init:\naddtilecrc 0\nend\n[default]:\nspam:\nmsgbox \"spam\"\ngoto spam\n");
  std::vector<std::pair<std::string, std::string>> boxes;
  game_boy->script.host.show_message = [&boxes](MessageIcon, const std::string& title, const std::string& text) {
    boxes.emplace_back(title, text);
  };
  // Half of the 250000 lines a run may go through are msgbox lines: the line
  // limit stops the run at the 125000th, after 124999 messages.
  std::vector<std::pair<std::string, std::string>> one_run(kMaxMessagesPerRun, {"Script message", "spam"});
  // The error has its own box beyond the ten messages, and it comes before the count of the rest.
  one_run.emplace_back("Script error",
                       "At line 6, col 1: script stopped after 250000 lines, does goto run in circles?");
  // 124999 messages less the 10 shown leave 124989.
  one_run.emplace_back("Script message", "124989 more messages not shown");

  // Each switch needs a different byte, or the checksum would be unchanged and the section would
  // not run. The second run must show the same boxes, which proves that the message count and the
  // first-error rule start afresh.
  game_boy->machine.mem.vram[0] = 0x01;
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(boxes, one_run);
  boxes.clear();
  game_boy->machine.mem.vram[0] = 0x02;
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(boxes, one_run);
}

TEST_F(ScriptFileTest, LoadingAStateRunsTheSectionOfItsTiles) {
  const uint32_t filled_crc = crc_of_tile_filled_with(0xFF);
  char section[64];
  std::snprintf(section, sizeof section, "[%08x]:\naddtilerule 0, 383, 3\nend\n", filled_crc);
  load("init:\naddtilecrc 0\nend\n[ecbb4b55]:\naddtilerule 0, 383, 1\nend\n" + std::string(section));
  // The state is saved with filled tiles whose section has not run yet. Blanking them and
  // switching the LCD then selects the other section, so palette 3 at the end can only come from
  // the load, which needs no LCD switch.
  std::fill_n(game_boy->machine.mem.vram.begin(), 16, 0xFF);
  ASSERT_TRUE(state_save(game_boy->machine, 0));
  std::fill_n(game_boy->machine.mem.vram.begin(), 16, 0x00);
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(palette_of(0), 1);
  ASSERT_EQ(state_load(game_boy->machine, 0), StateLoadResult::Loaded);
  EXPECT_EQ(palette_of(0), 3);
}

// The two scripts differ in both init and section, so a test can tell which of them ran after a
// save: palette number 2 for the tiles means the section, a black palette 1 would mean init.
const char* const kScriptBefore =
    "init:\nsetpalette 1, 0xFF, 0xFF, 0xFF, 0xFF\naddtilecrc 0\nend\n"
    "[ecbb4b55]:\naddtilerule 0, 383, 1\nend\n";
const char* const kScriptAfter =
    "init:\nsetpalette 1, 0, 0, 0, 0\nsetpalette 2, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000\naddtilecrc 0\nend\n"
    "[ecbb4b55]:\naddtilerule 0, 383, 2\nend\n";

TEST_F(ScriptFileTest, SavingTheScriptInPlaceRecoloursAtTheEndOfTheNextFrame) {
  load(kScriptBefore);
  switch_lcd_off_and_on(game_boy->machine);
  game_boy->colors.color_palettes[2] = kBlue;
  test::write_text(script(), kScriptAfter);
  ASSERT_TRUE(wait_for_reload_pending(game_boy->script));
  run_frame(*game_boy, true);
  // Handling a reload clears the flag, so one save is acted on once.
  EXPECT_EQ(game_boy->script.script_reload_pending.load(), 0);
  EXPECT_EQ(palette_of(0), 2);
  // init is not run again: palettes it defines wait for the next ROM load.
  EXPECT_EQ(game_boy->colors.color_palettes[1], kRed);
  EXPECT_EQ(game_boy->colors.color_palettes[2], kBlue);
}

TEST(ScriptReload, ASaveTheWatcherReportsRecoloursAtTheEndOfTheNextFrameOnly) {
  test::TempDir dir;
  auto game_boy = std::make_unique<GameBoy>();
  auto watcher = std::make_unique<test::FakeFileWatcher>();
  // The watcher's ownership moves to the script state below, but the object stays where it is, so
  // this reference remains good for as long as game_boy lives. It has to be in place before
  // load_rom, which starts the watching.
  const test::FakeFileWatcher& fake = *watcher;
  game_boy->script.watcher = std::move(watcher);
  test::RomSpec spec;
  spec.title = "GAME";
  spec.code = {0x18, 0xFE};
  test::write_file(dir.file("game.gb"), test::make_rom(spec));
  test::write_text(dir.file("GAME.pal.ini"), kScriptBefore);
  ASSERT_TRUE(load_rom(*game_boy, dir.file("game.gb").string()));
  EXPECT_EQ(fake.watched, dir.file("GAME.pal.ini").string());
  switch_lcd_off_and_on(game_boy->machine);
  ASSERT_EQ(game_boy->colors.tile_palette[0], 1);

  int reloads_seen = 0;
  // The expectation inside checks the order: whoever is told of a reload must already find the new
  // section's colours in the tables.
  game_boy->script.host.on_script_reload = [&] {
    EXPECT_EQ(game_boy->colors.tile_palette[0], 2) << "told once the section has run";
    ++reloads_seen;
  };
  test::write_text(dir.file("GAME.pal.ini"), kScriptAfter);
  // The new text is on disk, but without a report the end of the frame must not look at it.
  run_frame(*game_boy, true);
  EXPECT_EQ(game_boy->colors.tile_palette[0], 1) << "nothing reported a save yet";
  EXPECT_EQ(reloads_seen, 0);
  fake.report_save();
  run_frame(*game_boy, true);
  EXPECT_EQ(game_boy->colors.tile_palette[0], 2);
  EXPECT_EQ(reloads_seen, 1);
}

// A game with the watcher the test drives: the save it reports is read on
// the reporting thread (the watcher's own), so that the end of the frame,
// under the emulation lock, reads no file: here the file is even gone by then.
class ReportedReload : public ::testing::Test {
 protected:
  ReportedReload() {
    auto watcher = std::make_unique<test::FakeFileWatcher>();
    fake = watcher.get();
    game_boy->script.watcher = std::move(watcher);
    test::RomSpec spec;
    spec.title = "GAME";
    spec.code = {0x18, 0xFE};
    test::write_file(dir.file("game.gb"), test::make_rom(spec));
  }
  void load(const std::string& script) {
    test::write_text(dir.file("GAME.pal.ini"), script);
    ASSERT_TRUE(load_rom(*game_boy, dir.file("game.gb").string()));
    switch_lcd_off_and_on(game_boy->machine);
  }
  uint8_t palette_of_tile_0() const { return game_boy->colors.tile_palette[0]; }

  test::TempDir dir;
  std::unique_ptr<GameBoy> game_boy = std::make_unique<GameBoy>();
  test::FakeFileWatcher* fake = nullptr;
};

TEST_F(ReportedReload, TheEndOfTheFrameTakesUpTheVersionReadWhenTheSaveWasReported) {
  load(kScriptBefore);
  ASSERT_EQ(palette_of_tile_0(), 1);
  test::write_text(dir.file("GAME.pal.ini"), kScriptAfter);
  fake->report_save();
  std::filesystem::remove(dir.file("GAME.pal.ini"));
  run_frame(*game_boy, true);
  EXPECT_EQ(palette_of_tile_0(), 2);
}

// A script larger than any script is neither loaded nor, saved over a good
// one, taken up: the one that ran goes on.
TEST_F(ReportedReload, AScriptTooLargeIsNeitherLoadedNorTakenUp) {
  test::write_text(dir.file("GAME.pal.ini"), kScriptBefore);
  std::filesystem::resize_file(dir.file("GAME.pal.ini"), kMaxScriptBytes + 1);
  ASSERT_TRUE(load_rom(*game_boy, dir.file("game.gb").string()));
  EXPECT_EQ(game_boy->script.script_active, 0);
  EXPECT_EQ(check_rom_script(game_boy->machine, dir.file("game.gb").string()).not_used,
            "GAME.pal.ini: 4194305 bytes, more than a script may hold (4194304)");

  load(kScriptBefore);
  test::write_text(dir.file("GAME.pal.ini"), kScriptAfter);
  std::filesystem::resize_file(dir.file("GAME.pal.ini"), kMaxScriptBytes + 1);
  fake->report_save();
  run_frame(*game_boy, true);
  EXPECT_EQ(palette_of_tile_0(), 1);
}

// A reload runs the scene's section again but not init: it tells whether
// init would now do something else, so that the window can say a reload of
// the game is needed. What init does counts, not how it is written.
TEST_F(ScriptFileTest, AReloadTellsWhetherInitWouldDoSomethingElse) {
  const std::string section = "[default]:\naddtilerule 0, 1\nend\n";
  const std::string init = "init:\nsetpalette 1, 0, 0, 0, 0\naddtilecrc 0\ncall colours\nend\n";
  const std::string colours = "colours:\nsettilesetdata 3, \"ff00ff00ff00ff00ff00ff00ff00ff00\"\nend\n";
  const struct {
    const char* what;
    std::string script;
    bool changed;
  } cases[] = {
      {"the section edited", init + colours + "[default]:\naddtilerule 0, 2\nend\n", false},
      {"a comment and blanks in init",
       "init:  # colours\n  setpalette 1, 0, 0, 0, 0\naddtilecrc 0, 0\ncall colours\nend\n" + colours + section, false},
      {"a palette of init", "init:\nsetpalette 1, 0, 0, 0, 1\naddtilecrc 0\ncall colours\nend\n" + colours + section,
       true},
      {"the checksum tiles", "init:\nsetpalette 1, 0, 0, 0, 0\naddtilecrc 1\ncall colours\nend\n" + colours + section,
       true},
      {"checkeveryframe",
       "init:\ncheckeveryframe = true\nsetpalette 1, 0, 0, 0, 0\naddtilecrc 0\ncall colours\nend\n" + colours + section,
       true},
      {"a custom tile in a label init calls",
       init + "colours:\nsettilesetdata 3, \"ff00ff00ff00ff00ff00ff00ff00ff01\"\nend\n" + section, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(init + colours + section);
    test::write_text(script(), c.script);
    game_boy->script.script_reload_pending.store(1);
    run_frame(*game_boy, false);
    EXPECT_EQ(game_boy->script.init_changed, c.changed);
    test::write_text(script(), init + colours + section);
    game_boy->script.script_reload_pending.store(1);
    run_frame(*game_boy, false);
    EXPECT_FALSE(game_boy->script.init_changed) << "back as it was loaded";
  }
}

TEST_F(ScriptFileTest, SavingByRenamingANewFileOverTheScriptRecoloursToo) {
  load(kScriptBefore);
  switch_lcd_off_and_on(game_boy->machine);
  test::write_text(dir.file("GAME.pal.ini.tmp"), kScriptAfter);
  // The name now belongs to a different file, so a watch tied to the old one would miss this save.
  std::filesystem::rename(dir.file("GAME.pal.ini.tmp"), script());
  ASSERT_TRUE(wait_for_reload_pending(game_boy->script));
  run_frame(*game_boy, true);
  EXPECT_EQ(palette_of(0), 2);
  // Wiped by hand so that the direct call below has to set it again from the renamed file.
  game_boy->colors.tile_palette[0] = 0;
  // Later sections read the new file as well.
  script_run_section(game_boy->script, game_boy->colors, kBlankTileCrc);
  EXPECT_EQ(palette_of(0), 2);
}

// With no addtilecrc there are no tiles to sum and the checksum is 0. The label [00000000] would
// match it, but must not run; the pending flag is cleared all the same.
TEST_F(ScriptFileTest, AReloadWithAChecksumOfZeroRunsNothing) {
  load("init:\nend\n[00000000]:\naddtilerule 0, 383, 1\nend\n");
  game_boy->script.script_reload_pending.store(1);
  run_frame(*game_boy, false);
  EXPECT_EQ(palette_of(0), 0);
  EXPECT_EQ(game_boy->script.script_reload_pending.load(), 0);
}

// LD A,0xE4; LDH (BGP),A; then the LCD off and on again; then JR -2.
const std::vector<uint8_t> kSwitchLcdOnce = {0x3E, 0xE4, 0xE0, 0x47, 0x3E, 0x11, 0xE0,
                                             0x40, 0x3E, 0x91, 0xE0, 0x40, 0x18, 0xFE};

// A row of the buffer is wider than the screen, which starts kScreenLeft pixels in. The mask drops
// the top byte and leaves plain RGB.
uint32_t pixel(const Machine& machine, int x, int y) {
  return machine.unsaved.frame_buffer[y * kFrameWidth + kScreenLeft + x] & 0xFFFFFF;
}

TEST_F(ScriptFileTest, ASectionColoursTheRenderedFrame) {
  load(
      "init:\n"
      "setpalette 1, rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255)\n"
      "settilesetdata 0, L \"" +
          std::string(64, '3') +
          "\"\n"
          "addtilecrc 0\nend\n"
          "[default]:\naddtilerule 0, 383, 1\nend\n",
      kSwitchLcdOnce);
  // The blank tiles have colour value 0 everywhere, and BGP 0xE4 maps each value to itself, so the
  // first colour of palette 1, red, fills the screen from corner to corner.
  for (int frame = 0; frame < 3; ++frame) run_frame(*game_boy, true);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(pixel(game_boy->machine, 0, 0), 0xFF0000u);
  EXPECT_EQ(pixel(game_boy->machine, 159, 143), 0xFF0000u);

  // init is not run on a reload, so palette 1, the selected tiles and the custom tile of 64 threes
  // all stay from the first script. settile puts that custom tile in place of tile 0, and value 3
  // is white.
  test::write_text(script(), "init:\n[default]:\naddtilerule 0, 383, 1\nsettile 0, 0\nend\n");
  ASSERT_TRUE(wait_for_reload_pending(game_boy->script));
  // The reload comes at the end of the first frame, after its picture is drawn; only the second
  // one shows it.
  run_frame(*game_boy, true);
  run_frame(*game_boy, true);
  EXPECT_EQ(pixel(game_boy->machine, 80, 70), 0xFFFFFFu);
}

std::string documented_example() {
  std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/docs/colorization.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string guide = text.str();
  const size_t heading = guide.find("## A complete example");
  const size_t start = guide.find("```ini\n", heading);
  const size_t end = guide.find("```", start + 7);
  // The searches run before this check because find copes with a start of npos. Only substr needs
  // all three positions valid; the 7 skips the opening fence with its newline. An unreadable guide
  // gives an empty text and ends here too.
  if (heading == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
  return guide.substr(start + 7, end - start - 7);
}

TEST(ScriptFiles, TheGuidesExampleRunsAsDescribed) {
  const std::string example = documented_example();
  ASSERT_FALSE(example.empty()) << "no example found in docs/colorization.md";
  test::TempDir dir;
  test::write_text(dir.file("SPACE-GAME.pal.ini"), example);
  test::RomSpec spec;
  spec.title = "SPACE-GAME";
  // Capturing starts before the load so that complaints from init count as well; the last line of
  // the test expects none from init or either section.
  testing::internal::CaptureStderr();
  const auto game_boy = test::game_boy_with_rom(dir, spec);
  const ColorTables& tables = game_boy->colors;
  ASSERT_EQ(game_boy->script.script_active, 1);
  EXPECT_EQ(tables.color_palettes[1], (Palette{0xE0F8D0, 0x88C070, 0x346856, 0x081820}));
  EXPECT_EQ(tables.color_palettes[2], (Palette{0xF8D030, 0xC08020, 0x604010, 0x000000}));
  // Each row takes two bytes, so row 1 is bytes 2 and 3: the first holds bit 0 of the eight
  // pixels, the second bit 1.
  EXPECT_EQ(tables.custom_tiles[0][2], 0x7E);  // row 1: 01111110, all bit 0
  EXPECT_EQ(tables.custom_tiles[0][3], 0x00);
  EXPECT_EQ(tables.custom_tiles[1][0], 0xFF);

  switch_lcd_off_and_on(game_boy->machine);  // tiles 0-15 blank: the title screen
  EXPECT_EQ(tables.tile_palette[200], 1);
  EXPECT_EQ(tables.tile_custom[1], 0);

  // Changes the first byte of tile 3, which is among the tiles the example sums up. The section
  // that follows starts from cleared tables, so the title screen's custom tile 1 is gone.
  game_boy->machine.mem.vram[3 * 16] = 0x42;
  switch_lcd_off_and_on(game_boy->machine);  // another scene: [default]
  EXPECT_EQ(tables.tile_palette[127], 2);
  EXPECT_EQ(tables.tile_palette[128], 1);
  EXPECT_EQ(tables.tile_custom[1], kNoCustomTile);
  EXPECT_EQ(tables.tile_custom[300], 0);
  EXPECT_EQ(tables.tile_custom[301], 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Games that change scenes with the LCD left on: with checkeveryframe, a
// checksum that holds for three frame ends in a row is a scene.
class EveryFrameTest : public ScriptFileTest {
 protected:
  static constexpr char kScript[] = "init:\ncheckeveryframe = true\naddtilecrc 0\nend\n[default]:\nend\n";

  // Frames run until a scene is reported, at most 20.
  int frames_until_scene() {
    const size_t before = scenes.size();
    for (int frames = 1; frames <= 20; ++frames) {
      run_frame(*game_boy, false);
      if (scenes.size() != before) return frames;
    }
    return -1;
  }
  // Goes through the bus, which marks the tile data as written; storing into vram directly would
  // not be noticed at a frame end.
  void write(uint16_t address, uint8_t value) { mem_write(game_boy->machine, address, value); }
};

TEST_F(EveryFrameTest, ATileChangeIsASceneOnceItHeldThreeFrameEnds) {
  load(kScript);
  EXPECT_EQ(frames_until_scene(), 3);
  EXPECT_EQ(scenes.back(), std::make_pair(kBlankTileCrc, SceneSection::Default));

  write(0x8000, 0xFF);
  EXPECT_EQ(frames_until_scene(), 3);
  const uint8_t first_byte_set[16] = {0xFF};
  EXPECT_EQ(scenes.back().first, crc32(0, first_byte_set, 16));

  // Graphics copied over four frames, as behind a fade: the half-copied
  // tiles never count; the scene is the finished copy, once, two frames
  // after its last write.
  const size_t before = scenes.size();
  for (uint8_t value = 1; value <= 4; ++value) {
    write(0x8001, value);
    run_frame(*game_boy, false);
  }
  EXPECT_EQ(scenes.size(), before);
  // The last write was followed by one frame inside the loop, which counts as the first of the
  // three frame ends, so two are left.
  EXPECT_EQ(frames_until_scene(), 2);
  EXPECT_EQ(scenes.size(), before + 1);
  const uint8_t copied[16] = {0xFF, 4};
  EXPECT_EQ(scenes.back().first, crc32(0, copied, 16));
  EXPECT_EQ(frames_until_scene(), -1) << "a scene that holds runs once";
}

TEST_F(EveryFrameTest, OnlyWritesToTileDataCallForANewChecksum) {
  load(kScript);
  run_frame(*game_boy, false);
  const Memories& mem = game_boy->machine.mem;
  EXPECT_FALSE(mem.tile_data_written);
  EXPECT_FALSE(mem.map_written);
  write(0x9800, 1);
  write(0x9FFF, 1);
  EXPECT_FALSE(mem.tile_data_written) << "the maps are not tile data";
  EXPECT_TRUE(mem.map_written);
  write(0x97FF, 1);
  EXPECT_TRUE(mem.tile_data_written);
}

// A map the checksum covers is a change like tile data; a map it does not
// cover never calls for a checksum, so the scene stays where it is.
TEST_F(EveryFrameTest, MapWritesCountWhenTheChecksumCoversAMap) {
  load("init:\ncheckeveryframe = true\naddmapcrc 1, 0, 0, 1, 0\nend\n[default]:\nend\n");
  ASSERT_EQ(frames_until_scene(), 3);
  write(0x9800, 7);  // map 0
  EXPECT_EQ(frames_until_scene(), -1);
  write(0x9C01, 7);
  EXPECT_EQ(frames_until_scene(), 3);
  const uint8_t cells[2] = {0, 7};
  EXPECT_EQ(scenes.back().first, crc32(0, cells, 2));
  EXPECT_FALSE(game_boy->machine.mem.map_written) << "the frame end has looked";
}

TEST_F(EveryFrameTest, WithoutItOnlyTheLcdSwitchOnFindsScenes) {
  load("init:\naddtilecrc 0\nend\n[default]:\nend\n");
  write(0x8000, 0xFF);
  // The tile change goes unseen for 20 frames. The switch-on then reports it immediately, without
  // the three frame ends that checkeveryframe asks for.
  EXPECT_EQ(frames_until_scene(), -1);
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(scenes.size(), 1u) << "at once, as always";
}

// The LCD switched on while tiles are still being copied must not run the
// section of a checksum that play never settles on.
TEST_F(EveryFrameTest, TheLcdSwitchOnWaitsForTheChecksumToHoldToo) {
  load(kScript);
  ASSERT_EQ(frames_until_scene(), 3);
  game_boy->machine.mem.vram[0] = 0x77;  // not through the bus: only the switch-on can see it
  switch_lcd_off_and_on(game_boy->machine);
  EXPECT_EQ(scenes.size(), 1u) << "not at once";
  EXPECT_EQ(frames_until_scene(), 3);
  const uint8_t changed[16] = {0x77};
  EXPECT_EQ(scenes.back().first, crc32(0, changed, 16));
}

// A state is a picture the game showed: its scene runs as it loads, so that
// a paused game shows it in its colours, and the frames after it do not run
// the section again.
TEST_F(EveryFrameTest, AStateLoadRunsItsSceneAtOnce) {
  load(kScript);
  ASSERT_EQ(frames_until_scene(), 3);
  ASSERT_TRUE(state_save(game_boy->machine, 0));
  write(0x8000, 0xFF);
  ASSERT_EQ(frames_until_scene(), 3);

  ASSERT_EQ(state_load(game_boy->machine, 0), StateLoadResult::Loaded);
  ASSERT_EQ(scenes.size(), 3u) << "at once";
  EXPECT_EQ(scenes.back(), std::make_pair(kBlankTileCrc, SceneSection::Default));
  EXPECT_EQ(frames_until_scene(), -1);
}

TEST_F(EveryFrameTest, TheSnapshotNamesTheSceneAndItsSection) {
  load(kScript);
  auto snapshot = std::make_unique<VideoSnapshot>();
  // Before three frame ends have passed no scene is chosen, and the snapshot must say so rather
  // than show a checksum of 0. The second call fills the same object anew.
  take_video_snapshot(*game_boy, *snapshot);
  EXPECT_FALSE(snapshot->scene.known) << "no scene chosen yet";
  frames_until_scene();
  take_video_snapshot(*game_boy, *snapshot);
  EXPECT_TRUE(snapshot->scene.known);
  EXPECT_EQ(snapshot->scene.crc, kBlankTileCrc);
  EXPECT_STREQ(snapshot->scene.section.data(), "[default]");
}

}  // namespace
}  // namespace vantor
