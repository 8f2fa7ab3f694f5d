// The scene finder as script authors use it: --scene-report, --scene-sheet
// and --draft-script on the demo cartridge and on a cartridge built here
// whose screens differ only in their map, and the regression check of
// --expect-record and --expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VANTOR_SOURCE_DIR) / "examples" / "vantor-demo.gb";

// Start leaves the title, Select opens the second screen, A fades to the sea
// with the LCD on and B comes back to the second screen.
constexpr char kTour[] =
    "# to the sea and back\n10 start\n11 none\n30 select\n31 none\n50 a\n51 none\n150 b\n151 none\n";
// Tiles 0-15 hold each scene's own graphics: the checksum the guide's first
// walk-through arrives at.
constexpr char kTilesScript[] = "init:\ncheckeveryframe = true\naddtilecrc 0, 15\nend\n";

// The demo in a folder of its own, with the tour as an input file and a
// script when one is given.
class DemoFolder {
 public:
  explicit DemoFolder(const std::string& script = "") {
    fs::copy_file(kDemo, rom());
    test::write_text(dir_.file("tour.input"), kTour);
    if (!script.empty()) test::write_text(this->script(), script);
  }
  fs::path rom() const { return dir_.file("vantor-demo.gb"); }
  fs::path script() const { return dir_.file("VANTORDEMO.pal.ini"); }
  fs::path file(const std::string& name) const { return dir_.file(name); }
  test::CliResult run(const std::string& options) const {
    return test::run_cli("--no-battery --frames 200 --input " + test::shell_quote(dir_.file("tour.input")) + " " +
                         options + " " + test::shell_quote(rom()));
  }

 private:
  test::TempDir dir_;
};

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The part of the report from a heading up to the next one.
std::string part_of(const std::string& report, const std::string& heading) {
  const size_t start = report.find(heading);
  if (start == std::string::npos) return "";
  const std::regex next_heading("\n[A-Z][a-z]+( \\(|:)");
  std::smatch match;
  const std::string rest = report.substr(start + 1);
  return std::regex_search(rest, match, next_heading) ? report.substr(start, match.position() + 2)
                                                      : report.substr(start);
}

TEST(SceneReport, FindsTheDemosScenesWithTheirFrames) {
  const DemoFolder demo(kTilesScript);
  const test::CliResult run = demo.run("--scene-report");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex scene(R"(scene (\d): frames ([0-9, -]+), checksum ([0-9a-f]{8}), proposed ([0-9a-f]{8}))");
  std::vector<std::string> frames;
  std::vector<std::string> checksums;
  std::set<std::string> proposed;
  for (const std::string& line : lines_starting(run.out, "scene ")) {
    std::smatch match;
    if (!std::regex_match(line, match, scene)) continue;
    frames.push_back(match[2]);
    checksums.push_back(match[3]);
    proposed.insert(match[4]);
  }
  // The title, the playfield, the second screen before and after the sea,
  // the white screen of the fade once the sea's tiles are in and before its
  // map is, and the sea.
  EXPECT_EQ(frames, (std::vector<std::string>{"2-9", "10-29", "30-61, 150-199", "63-65", "66-149"})) << run.out;
  EXPECT_EQ(checksums, (std::vector<std::string>{"d78640cc", "8b0ffe5b", "ad363f31", "496cb6a9", "496cb6a9"}));
  EXPECT_EQ(proposed.size(), 5u) << "a checksum of its own for each scene";

  EXPECT_EQ(part_of(run.out, "Separation"),
            "Separation (for init):\ncheckeveryframe = true\naddtilecrc 1\naddmapcrc 0, 0, 0, 19, 0\n"
            "# every scene has a checksum of its own\n");
  EXPECT_EQ(part_of(run.out, "Collisions"),
            "Collisions:\nwarning: checksum 496cb6a9 is seen in scene 4 (frames 63-65) and scene 5 (frames 66-149)\n");
  EXPECT_NE(run.out.find("tiles 1-3: stable, changed at frames 1, 10, 30, 62, 150\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("scene 2: not coloured: background 0-3; window 128-129, 139, 141, 143, 147, 150-151, 154, "
                         "157-158, 165; sprites 4-6\n"),
            std::string::npos)
      << "a script without rules colours nothing:\n"
      << run.out;
}

TEST(SceneReport, AScriptThatColoursTheScreenLeavesNothingUncoloured) {
  const DemoFolder demo("init:\naddtilecrc 0, 15\nend\n[d78640cc]:\naddtilerule 0, 383, 1\nend\n");
  const test::CliResult run = test::run_cli("--no-battery --frames 10 --scene-report " + test::shell_quote(demo.rom()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(part_of(run.out, "Coverage"), "Coverage:\nscene 1: every tile on screen is coloured\n");
}

TEST(DraftScript, GivesTheDemoASectionForEachSceneThatRunsAndChecksClean) {
  const DemoFolder demo;
  const test::CliResult drafted = demo.run("--scene-report --draft-script " + test::shell_quote(demo.script()));
  ASSERT_EQ(drafted.status, 0) << drafted.err;
  const std::vector<uint8_t> bytes = test::read_file(demo.script());
  const std::string draft(bytes.begin(), bytes.end());
  EXPECT_NE(draft.find("init:\n  checkeveryframe = true\n  addtilecrc 1\n  addmapcrc 0, 0, 0, 19, 0\n  end\n"),
            std::string::npos)
      << draft;
  EXPECT_NE(draft.find("# Scene 2: frames 10-29\n# background 0-3; window 128-129, 139, 141, 143, 147, 150-151, "
                       "154, 157-158, 165; sprites 4-6\n"),
            std::string::npos)
      << draft;
  EXPECT_NE(draft.find("  addtilerule 0, 3, 3\n"), std::string::npos) << "the playfield's background" << draft;
  EXPECT_NE(draft.find("  addspriterule 4, 6, 4\n"), std::string::npos) << "its sprites" << draft;

  const test::CliResult check = test::run_cli("--check " + test::shell_quote(demo.rom()));
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "") << "no error and no warning";

  const test::CliResult scenes = demo.run("--scenes");
  ASSERT_EQ(scenes.status, 0) << scenes.err;
  std::set<std::string> sections;
  const std::regex line(R"(frame \d+: checksum ([0-9a-f]{8}), section \[([0-9a-f]{8})\])");
  for (const std::string& text : lines_starting(scenes.out, "frame ")) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    EXPECT_EQ(match[1], match[2]) << "each scene runs the section of its own checksum";
    sections.insert(match[2]);
  }
  const std::string found = part_of(drafted.out, "Scenes");
  EXPECT_EQ(sections.size(), lines_starting(found, "scene ").size()) << found << scenes.out;
  EXPECT_EQ(sections.size(), 5u);
}

TEST(DraftScript, NeverReplacesAFile) {
  const DemoFolder demo;
  test::write_text(demo.file("mine.ini"), "init:\nend\n");
  const test::CliResult run = demo.run("--draft-script " + test::shell_quote(demo.file("mine.ini")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("mine.ini exists already: --draft-script writes a new file only, and leaves it as it is"),
            std::string::npos)
      << run.err;
  const std::vector<uint8_t> kept = test::read_file(demo.file("mine.ini"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "init:\nend\n");
}

// Two screens of the same tiles, 40 frames each: the first row of map 0 is
// blank, then filled with tile 1, then blank again, with the LCD left on.
std::vector<uint8_t> map_scenes_rom() {
  test::RomSpec spec;
  spec.title = "MAPSCENES";
  spec.code = {0x00, 0xC3, 0x50, 0x01};  // nop, jp 0x0150
  std::vector<uint8_t> rom = test::make_rom(spec);
  const std::vector<uint8_t> code = {
      0x06, 0x28, 0xCD, 0x65, 0x01,        // 0150: ld b, 40; call wait
      0x3E, 0x01, 0xCD, 0x75, 0x01,        // 0155: ld a, 1; call fill
      0x06, 0x28, 0xCD, 0x65, 0x01,        // 015A: ld b, 40; call wait
      0xAF, 0xCD, 0x75, 0x01,              // 015F: xor a; call fill
      0x18, 0xEB,                          // 0163: jr 0150
      0xF0, 0x44, 0xFE, 0x90, 0x20, 0xFA,  // 0165 wait: until LY is 144
      0xF0, 0x44, 0xFE, 0x90, 0x28, 0xFA,  // 016B: and no longer
      0x05, 0x20, 0xF1, 0xC9,              // 0171: dec b; jr nz, wait; ret
      0x21, 0x00, 0x98, 0x0E, 0x20,        // 0175 fill: ld hl, 0x9800; ld c, 32
      0x22, 0x0D, 0x20, 0xFC, 0xC9,        // 017A: ld (hl+), a; dec c; jr nz; ret
  };
  std::copy(code.begin(), code.end(), rom.begin() + 0x150);
  return rom;
}

TEST(DraftScript, ScreensThatDifferOnlyInTheirMapGetTwoSectionsByAddmapcrc) {
  test::TempDir dir;
  test::write_file(dir.file("maps.gb"), map_scenes_rom());
  const std::string rom = test::shell_quote(dir.file("maps.gb"));
  const fs::path script = dir.file("MAPSCENES.pal.ini");
  const test::CliResult drafted =
      test::run_cli("--frames 170 --scene-report --draft-script " + test::shell_quote(script) + " " + rom);
  ASSERT_EQ(drafted.status, 0) << drafted.err;
  EXPECT_EQ(part_of(drafted.out, "Separation"),
            "Separation (for init):\ncheckeveryframe = true\naddmapcrc 0, 0, 0, 31, 0\n"
            "# every scene has a checksum of its own\n")
      << drafted.out;

  const test::CliResult scenes = test::run_cli("--frames 170 --scenes " + rom);
  ASSERT_EQ(scenes.status, 0) << scenes.err;
  const std::vector<std::string> lines = lines_starting(scenes.out, "frame ");
  ASSERT_EQ(lines.size(), 5u) << "the screens take turns from frames 2, 42, 82, 122 and 162:\n" << scenes.out;
  EXPECT_EQ(lines.front(), "frame 2: checksum 190a55ad, section [190a55ad]") << "a blank row of 32 cells";
  std::set<std::string> sections;
  for (const std::string& line : lines) {
    EXPECT_NE(line.find(", section ["), std::string::npos) << line;
    sections.insert(line.substr(line.find('[')));
  }
  EXPECT_EQ(sections.size(), 2u) << scenes.out;
}

TEST(SceneSheet, ShowsEachSceneWithItsCaption) {
  const DemoFolder demo(kTilesScript);
  const fs::path sheet = demo.file("sheet.png");
  const fs::path title = demo.file("title.png");
  ASSERT_EQ(demo.run("--scene-sheet " + test::shell_quote(sheet)).status, 0);
  ASSERT_EQ(test::run_cli("--no-battery --frames 9 --screenshot " + test::shell_quote(title) + " " +
                          test::shell_quote(demo.rom()))
                .status,
            0);
  const test::RgbPicture picture = test::read_png(sheet);
  // Five scenes, four to a row, each a picture with four lines of caption.
  EXPECT_EQ(picture.width, 8u + 4 * 168);
  EXPECT_EQ(picture.height, 8u + 2 * (144 + 4 * 8 + 8));
  const test::RgbPicture shot = test::read_png(title);
  ASSERT_EQ(shot.width, 160u);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {3u, 3u}, {33u, 32u}, {80u, 140u}}) {
    EXPECT_EQ(std::vector<uint8_t>(picture.at(8 + x, 8 + y), picture.at(8 + x, 8 + y) + 3),
              std::vector<uint8_t>(shot.at(x, y), shot.at(x, y) + 3))
        << "the title at " << x << "," << y;
  }
  const uint8_t* caption = picture.at(8 + 1, 8 + 144 + 3);  // the top of the S of "scene 1"
  EXPECT_EQ(std::vector<uint8_t>(caption, caption + 3), (std::vector<uint8_t>{0xF0, 0xF0, 0xF0}));
}

// The title in palette 1, which the test then changes.
std::string title_script(const std::string& colour) {
  return "init:\ncheckeveryframe = true\naddtilecrc 0, 15\nend\n[d78640cc]:\nsetpalette 1, " + colour + ", " + colour +
         ", " + colour + ", " + colour + "\naddtilerule 0, 383, 1\nend\n";
}

TEST(Expect, PassesOnTheSameColoursAndShowsAChangedScene) {
  const DemoFolder demo(title_script("rgb(10, 20, 30)"));
  const fs::path record = demo.file("demo.expect");
  const test::CliResult recorded = demo.run("--expect-record " + test::shell_quote(record));
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  const std::string rom = test::shell_quote(demo.rom());

  const test::CliResult same = test::run_cli("--no-battery --expect " + test::shell_quote(record) + " " + rom);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "");
  EXPECT_NE(same.err.find("vantor-cli: all 5 scenes as recorded"), std::string::npos) << same.err;

  test::write_text(demo.script(), title_script("rgb(200, 0, 0)"));
  const test::CliResult changed = test::run_cli("--no-battery --expect " + test::shell_quote(record) + " " + rom);
  EXPECT_EQ(changed.status, 1);
  const fs::path before = demo.file("demo-scene-1-before.png");
  const fs::path after = demo.file("demo-scene-1-after.png");
  EXPECT_EQ(changed.out,
            "scene 1 (frame 5): colours changed, see " + before.string() + " and " + after.string() + "\n");
  EXPECT_NE(changed.err.find("vantor-cli: 1 of 5 scenes changed"), std::string::npos) << changed.err;
  const test::RgbPicture old_colours = test::read_png(before);
  const test::RgbPicture new_colours = test::read_png(after);
  ASSERT_EQ(old_colours.width, 160u);
  ASSERT_EQ(new_colours.width, 160u);
  EXPECT_EQ(std::vector<uint8_t>(old_colours.at(0, 0), old_colours.at(0, 0) + 3), (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ(std::vector<uint8_t>(new_colours.at(0, 0), new_colours.at(0, 0) + 3), (std::vector<uint8_t>{200, 0, 0}));
}

// The cheat moves the player: the recording, its pictures taken on a second
// run, and the replay all have it.
TEST(Expect, RecordsAndReplaysTheCheatsOfTheRun) {
  const DemoFolder demo;
  const fs::path record = demo.file("cheat.expect");
  const std::string rom = test::shell_quote(demo.rom());
  ASSERT_EQ(test::run_cli("--no-battery --frames 60 --input-text '10 start; 11 none' --cheat 012007C1 "
                          "--expect-record " +
                          test::shell_quote(record) + " " + rom)
                .status,
            0);
  const std::vector<uint8_t> bytes = test::read_file(record);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("\ncheat 012007C1\n"), std::string::npos);
  const test::CliResult replay = test::run_cli("--no-battery --expect " + test::shell_quote(record) + " " + rom);
  EXPECT_EQ(replay.status, 0) << replay.out << replay.err;
}

// A game without a script is drawn in the palette of the run: its recorded
// pictures, taken on a second run, are in it too, and the replay takes it
// from the recording.
TEST(Expect, RecordsAndReplaysThePaletteOfTheRun) {
  const DemoFolder demo;
  const std::string rom = test::shell_quote(demo.rom());
  const auto record = [&](const std::string& name, const std::string& options) {
    const fs::path file = demo.file(name);
    const test::CliResult run = test::run_cli("--no-battery --frames 60 " + options + " --expect-record " +
                                              test::shell_quote(file) + " " + rom);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = test::read_file(file);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string sepia = record("sepia.expect", "--palette sepia");
  const std::string greens = record("greens.expect", "");
  EXPECT_NE(sepia.find("\npalette sepia\n"), std::string::npos) << sepia;
  EXPECT_NE(lines_starting(sepia, "picture "), lines_starting(greens, "picture "));
  const test::CliResult replay =
      test::run_cli("--no-battery --expect " + test::shell_quote(demo.file("sepia.expect")) + " " + rom);
  EXPECT_EQ(replay.status, 0) << replay.out << replay.err;
}

TEST(Expect, TakesTheRunFromItsRecording) {
  const DemoFolder demo;
  const std::string record = test::shell_quote(demo.file("demo.expect"));
  const std::string rom = test::shell_quote(demo.rom());
  for (const char* option : {"--frames 5", "--input-text '1 a'", "--hardware", "--load-state 1", "--cheat 010F04C1",
                             "--palette sepia", "--expect-record x"}) {
    const test::CliResult run = test::run_cli("--expect " + record + " " + option + " " + rom);
    EXPECT_EQ(run.status, 2) << option;
  }
  const test::CliResult missing = test::run_cli("--expect " + record + " " + rom);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read " + demo.file("demo.expect").string()), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace vantor
