// The script checker: every mistake a script author can make without a word
// from the game, found by reading the script alone, with its line and column.
#include "colorize/script_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

constexpr char kBlankTile[] = "\"00000000000000000000000000000000\"";

// init defining palettes 1-9, lines 1-11: a section after it starts on line 12.
std::string with_palettes(const std::string& sections) {
  std::string text = "init:\n";
  for (int palette = 1; palette <= 9; ++palette) text += "setpalette " + std::to_string(palette) + ", 0, 0, 0, 0\n";
  return text + "end\n" + sections;
}

const std::string kZeros = std::string(32, '0');

struct CheckCase {
  const char* what;
  std::string script;
  std::vector<std::string> expected;  // "LINE:COL: error|warning: message", file name left out
};

std::vector<std::string> check_text(const std::string& script) {
  test::TempDir dir;
  const std::string path = dir.file("GAME.pal.ini").string();
  test::write_text(path, script);
  std::vector<std::string> found;
  for (const ScriptDiagnostic& diagnostic : check_script(path)) {
    const std::string line = format_diagnostic(diagnostic);
    EXPECT_EQ(line.rfind(path + ":", 0), 0u) << line;
    found.push_back(line.substr(path.size() + 1));
  }
  return found;
}

class ScriptCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(ScriptCheckTest, ReportsTheMistakeWhereItIs) { EXPECT_EQ(check_text(GetParam().script), GetParam().expected); }

const CheckCase kCases[] = {
    {"a clean script",
     "init:\nsetpalette 1, rgb(255, 0, 0), 0xFFFFFF, 0, 0\naddtilecrc 0, 255\nend\n"
     "[0a1b2c3d]:\naddtilerule 0, 383, 1\nend\n[default]:\nend\n",
     {}},
    {"a typo of a command",
     "init:\naddtilerul 1, 2\nend\n",
     {"2:1: error: unkown instruction 'addtilerul', did you mean addtilerule?"}},
    {"a word like no command", "init:\nfrobnicate\nend\n", {"2:1: error: unkown instruction 'frobnicate'"}},
    {"a short word two letters from a command", "init:\nfoo\nend\n", {"2:1: error: unkown instruction 'foo'"}},
    {"every line with an error is reported, not only the first",
     "init:\n  setpalete 1, 0, 0, 0, 0\nsetpalette 256, 0, 0, 0, 0\n5\nend\n",
     {"2:3: error: unkown instruction 'setpalete', did you mean setpalette?",
      "3:12: error: invalid palette number (0 < p < 256) '256'",
      "4:1: error: only instruction, label or section is allowed here '5'"}},
    {"a syntax error names what was expected",
     "init:\nsetpalette 1 0, 0, 0, 0\nend\n",
     {"2:14: error: comma expected, not number '0'"}},
    {"a colour component above 255",
     "init:\nsetpalette 1, rgb(300, 0, 0), 0, 0, 0\nend\n",
     {"2:19: warning: colour component '300' is above 255: 44 is used"}},
    {"a colour number above 0xFFFFFF",
     "init:\nsetpalette 1, 0x1FF0000, 0, 0, 0\nend\n",
     {"2:15: warning: colour '0x1FF0000' is above 0xFFFFFF: only its low 24 bits, 0xFF0000, are used"}},
    {"a palette no setpalette defines",
     "init:\nend\n[default]:\naddtilerule 0, 383, 4\naddtilerule 7, 0\nend\n",
     {"4:21: warning: palette '4' has no setpalette 4 in init or in this section: its tiles are black unless "
      "another section defined it before"}},
    {"palettes defined in init, in the section, or in a label it calls",
     "init:\nsetpalette 1, 0, 0, 0, 0\nend\n[default]:\ncall colours\naddtilerule 0, 1\naddtilerule 1, 2\n"
     "addtilerule 2, 3\nsetpalette 3, 0, 0, 0, 0\nend\ncolours:\nsetpalette 2, 0, 0, 0, 0\nend\n",
     {}},
    {"a palette defined only in another section",
     "init:\nend\n[0a1b2c3d]:\nsetpalette 5, 0, 0, 0, 0\nend\n[default]:\naddtilerule +2, 5\nend\n",
     {"7:17: warning: palette '5' has no setpalette 5 in init or in this section: its tiles are black unless "
      "another section defined it before"}},
    {"a custom tile never defined",
     std::string("init:\nsettilesetdata 1, ") + kBlankTile + "\nsettile 5, 1\nsettile 6, 8, 1\nend\n",
     {"4:15: warning: custom tile 2 (from '1') is never defined by settilesetdata: its tiles show blank"}},
    {"a section label of 7 hex digits",
     "init:\nend\n[b859015]:\nend\n",
     {"3:1: warning: section '[b859015]' never runs: a section is [default] or a checksum of 8 hex digits"}},
    {"a label nothing jumps to",
     "init:\nend\n  helper:\nend\n",
     {"3:3: warning: label 'helper' never runs: runs start at init, [default] or a checksum section, other "
      "labels only by goto or call"}},
    {"duplicate labels, in any case",
     "init:\nend\n[default]:\nend\n[DEFAULT]:\nend\n",
     {"5:1: warning: duplicate label '[default]': only the first, on line 3, ever runs"}},
    {"goto and call to a missing label",
     "init:\ngoto setup\ncall \"Colours\"\nend\ncolours:\nend\n",
     {"2:6: error: label setup not found", "3:6: error: label Colours not found",
      "5:1: warning: label 'colours' never runs: runs start at init, [default] or a checksum section, other labels "
      "only by goto or call"}},
    {"an invalid character does not hide the lines after it",
     "init:\nsetpalette 1, $0, 0, 0, 0\nfoo\nend\n",
     {"2:15: error: invalid character '$'", "3:1: error: unkown instruction 'foo'"}},
    {"what the new rules name and get wrong",
     "init:\nend\n[default]:\naddspriterule 1, 4, obp0\naddscreenrule 0, 0, 1, 1, 7\naddtiledatarule \"" + kZeros +
         "\", 8\nsettiledatatile \"" + kZeros + "\", 9\naddspriterule 300, 1\nend\n",
     {"4:18: warning: palette '4' has no setpalette 4 in init or in this section: its tiles are black unless "
      "another section defined it before",
      "5:27: warning: palette '7' has no setpalette 7 in init or in this section: its tiles are black unless "
      "another section defined it before",
      "6:53: warning: palette '8' has no setpalette 8 in init or in this section: its tiles are black unless "
      "another section defined it before",
      "7:53: warning: custom tile 9 (from '9') is never defined by settilesetdata: its tiles show blank",
      "8:15: error: invalid sprite tile number (0 < t < 256) '300'"}},
    {"a rule of the same kind on a later line covering all it colours",
     with_palettes("[default]:\naddtilerule 5, 2\naddtilerule 0, 10, 3\naddtilerule 12, 1\naddtilerule 12, 2, 4\n"
                   "addspriterule 3, 1, obp1\naddspriterule 3, 2\naddscreenrule 0, 0, 1, 1, 1\n"
                   "addscreenrule 1, 1, 0, 0, 2\naddtiledatarule \"" +
                   kZeros + "\", 1\ndovarid.addtiledatarule L \"" + std::string(64, '0') + "\", 2\nend\n"),
     {"13:1: warning: addtilerule never shows: lines 14, 16 win wherever it colours",
      "15:1: warning: addtilerule never shows: line 16 wins wherever it colours",
      "17:1: warning: addspriterule never shows: line 18 wins wherever it colours",
      "19:1: warning: addscreenrule never shows: line 20 wins wherever it colours",
      "21:1: warning: addtiledatarule never shows: line 22 wins wherever it colours"}},
    {"rules only partly covered, or covered by another kind of the same place, show",
     with_palettes("[default]:\naddtilerule 0, 10, 2\naddtilerule 5, 3\naddspriterule 3, 1\n"
                   "addspriterule 3, 2, obp0\naddtiledatarule \"" +
                   kZeros + "\", 1\nsettiledatatile \"" + kZeros + "\", 0\nsettilesetdata 0, \"" + kZeros +
                   "\"\nend\n"),
     {}},
    {"a screen rule over the whole screen hides the earlier one and the tiles that are never sprites",
     with_palettes("[default]:\naddscreenrule 2, 2, 3, 3, 1\naddtilerule 256, 383, 2\naddtilerule 0, 9, 3\n"
                   "addtilerule +0, 5\naddscreenrule 19, 17, 0, 0, 4\nend\n"),
     {"13:1: warning: addscreenrule never shows: line 17 wins wherever it colours",
      "14:1: warning: addtilerule never shows: lines 13, 17 win wherever it colours"}},
    {"with sprite rules for both registers a whole-screen rule hides the sprite tiles' rules too",
     with_palettes("[default]:\naddtilerule 0, 9, 3\naddtilerule 20, 3\naddspriterule 0, 9, 4, obp0\n"
                   "addspriterule 9, 0, 5, obp1\naddscreenrule 0, 0, 19, 17, 1\nend\n"),
     {"13:1: warning: addtilerule never shows: lines 15, 16, 17 win wherever it colours"}},
    {"a rule is hidden only when it is hidden in every run that meets it",
     with_palettes("[default]:\ncall shared\naddtilerule 0, 383, 2\nend\n"
                   "[1a1b2c3d]:\ncall shared\naddscreenrule 0, 0, 19, 17, 3\nend\n"
                   "shared:\naddtilerule 5, 1\naddtilerule +200, 1\nend\n"),
     {"22:1: warning: addtilerule never shows: lines 14, 18 win wherever it colours"}},
};

// Labels "l1:" to "lN:", each calling the next, from init.
std::string nested_calls(int depth) {
  std::string script = "init:\ncall l1\nend\n";
  for (int label = 1; label <= depth; ++label) {
    script += "l" + std::to_string(label) + ":\n";
    script += label < depth ? "call l" + std::to_string(label + 1) + "\nend\n" : "end\n";
  }
  return script;
}

const CheckCase kCallCases[] = {
    {"32 nested calls", nested_calls(32), {}},
    {"a 33rd nested call",
     nested_calls(33),
     {"98:6: warning: call 'l33' nests deeper than 32 calls when init runs: the run stops here with call stack "
      "overflow"}},
    {"a label that calls itself, from a section",
     "init:\nend\n[default]:\ngoto again\nagain:\ncall again\nend\n",
     {"6:6: warning: call 'again' nests deeper than 32 calls when [default] runs: the run stops here with call stack "
      "overflow"}},
    {"calls that return before the next keep the stack shallow",
     "init:\ncall a\ncall a\ncall a\nend\na:\ncall b\nend\nb:\nend\n",
     {}},
    {"a goto that runs in circles is no call overflow", "init:\nloop:\ngoto loop\n", {}},
};

INSTANTIATE_TEST_SUITE_P(CallNesting, ScriptCheckTest, testing::ValuesIn(kCallCases),
                         test::named_cases([](const CheckCase& c) { return std::string(c.what); }));

INSTANTIATE_TEST_SUITE_P(Mistakes, ScriptCheckTest, testing::ValuesIn(kCases),
                         test::named_cases([](const CheckCase& c) { return std::string(c.what); }));

TEST(ScriptCheck, ListsAFileNamedOnlyInAnotherCase) {
  test::TempDir dir;
  test::write_text(dir.file("game.pal.ini"), "init:\nend\n");
  EXPECT_EQ(case_variant_of(dir.file("GAME.pal.ini").string()), "game.pal.ini");
  EXPECT_EQ(case_variant_of(dir.file("OTHER.pal.ini").string()), "");
  test::write_text(dir.file("GAME.pal.ini"), "init:\nend\n");
  EXPECT_EQ(case_variant_of(dir.file("GAME.pal.ini").string()), "") << "the exact name exists";
}

// A script that links to itself is there under its own name, just unusable:
// the check says so, and finds no other file named in another case.
TEST(ScriptCheck, AScriptLinkedToItselfIsNotUsedAndNoOtherName) {
  test::TempDir dir;
  std::filesystem::create_symlink("SELF.pal.ini", dir.file("SELF.pal.ini"));
  EXPECT_EQ(case_variant_of(dir.file("SELF.pal.ini").string()), "");
  const ScriptCheck check = check_script_file(dir.file("SELF.pal.ini").string());
  EXPECT_EQ(check.not_used, "SELF.pal.ini: Too many levels of symbolic links");
  ASSERT_EQ(check.diagnostics.size(), 1u);
  EXPECT_EQ(check.diagnostics[0].message, "the script is not read: Too many levels of symbolic links");
}

TEST(ScriptCheck, AnUnreadableScriptIsOneError) {
  test::TempDir dir;
  const std::vector<ScriptDiagnostic> found = check_script(dir.file("missing.pal.ini").string());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].error);
}

}  // namespace
}  // namespace vantor
