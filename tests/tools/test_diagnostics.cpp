// vantor-cli's reports: repeated lines folded into a count.
#include "tools/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vantor::cli {
namespace {

std::string folded(const std::vector<std::string>& lines) {
  std::FILE* out = std::tmpfile();
  {
    RepeatFolder folder(out);
    for (const std::string& line : lines) folder.line(line);
  }
  std::rewind(out);
  std::string text;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

struct FoldCase {
  const char* name;
  std::vector<std::string> lines;
  std::string printed;
};

class Folding : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Folding, PrintsEachRunOnceWithItsCount) { EXPECT_EQ(folded(GetParam().lines), GetParam().printed); }

INSTANTIATE_TEST_SUITE_P(
    Lines, Folding,
    ::testing::Values(
        FoldCase{"distinct lines pass", {"a", "b", "a"}, "a\nb\na\n"},
        FoldCase{"a repeated line", {"a", "a", "a", "b"}, "a\n... repeated 2 times\nb\n"},
        FoldCase{"a repeated pair", {"t", "e", "t", "e", "t", "e"}, "t\ne\n... repeated 2 times\n"},
        FoldCase{"a pair that breaks off", {"t", "e", "t", "x"}, "t\ne\nt\nx\n"},
        FoldCase{"a pair repeated, then broken", {"t", "e", "t", "e", "t", "x"}, "t\ne\n... repeated 1 times\nt\nx\n"},
        FoldCase{"a run at the very end", {"b", "a", "a"}, "b\na\n... repeated 1 times\n"}),
    test::named_cases([](const FoldCase& c) { return std::string(c.name); }));

TEST(Diagnostics, ScriptErrorsNameTheirPlaceAndAreCounted) {
  std::FILE* out = std::tmpfile();
  Diagnostics diagnostics(out);
  Host host;
  ScriptHost script_host;
  diagnostics.attach(host, script_host);
  script_host.on_script_error({"games/GAME.pal.ini", 3, 14, "invalid character"});
  host.log(LogLevel::Info, "MBC1 mapper");
  diagnostics.flush();
  std::rewind(out);
  char text[128] = {};
  std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_STREQ(text, "games/GAME.pal.ini:3:14: invalid character\nInfo: MBC1 mapper\n");
  EXPECT_EQ(diagnostics.script_errors(), 1);
}

}  // namespace
}  // namespace vantor::cli
