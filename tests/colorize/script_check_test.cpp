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
};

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
