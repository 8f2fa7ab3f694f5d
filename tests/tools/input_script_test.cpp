// Pad input for vantor-cli: the entries it accepts, the faults it names, and
// how the changes reach joypad_state.
#include <gtest/gtest.h>

#include "frontend/input/input_recorder.h"
#include "support/test_support.h"
#include "tools/input_script.h"

namespace vantor {

std::ostream& operator<<(std::ostream& out, const JoypadChange& change) {
  return out << "{" << change.frame << ", 0x" << std::hex << int{change.joypad} << std::dec << "}";
}

}  // namespace vantor

namespace vantor::cli {
namespace {

// What the window records is what the runner reads back, every button
// combination included.
TEST(InputScript, ReadsBackWhatTheWindowRecords) {
  InputRecording recorded;
  for (int joypad = 0; joypad <= 0xFF; ++joypad) {
    recorded.changes.push_back({joypad * 3L, static_cast<uint8_t>(joypad ^ 0x5A)});
  }
  recorded.frames = 800;
  std::string error;
  const auto read = parse_input(InputFileText(recorded), '\n', error);
  ASSERT_TRUE(read) << error;
  std::vector<InputChange> expected = recorded.changes;
  expected.push_back({800, recorded.changes.back().joypad});
  EXPECT_EQ(*read, expected);
}

TEST(InputScript, ReadsFramesAndButtons) {
  const struct {
    std::string text;
    char separator;
    std::vector<InputChange> changes;
  } cases[] = {
      {"", '\n', {}},
      {"120 start", '\n', {{120, 0x7F}}},
      {"0 right\n1 left\n2 up\n3 down", '\n', {{0, 0xFE}, {1, 0xFD}, {2, 0xFB}, {3, 0xF7}}},
      {"5 a+b+select", '\n', {{5, 0x8F}}},
      {"# a comment line\n\n  7\tUp + A  # trailing comment\r\n9 none\r\n", '\n', {{7, 0xEB}, {9, 0xFF}}},
      {"120 start; 130 none;", ';', {{120, 0x7F}, {130, 0xFF}}},
      {"10 start # the title; 11 none", ';', {{10, 0x7F}, {11, 0xFF}}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto changes = parse_input(c.text, c.separator, error);
    ASSERT_TRUE(changes.has_value()) << c.text << ": " << error;
    EXPECT_EQ(*changes, c.changes) << c.text;
  }
}

TEST(InputScript, NamesTheEntryAndTheFault) {
  const struct {
    std::string text;
    char separator;
    std::string error;
  } cases[] = {
      {"10 start\n\n20 jump", '\n', "input line 3: unknown button \"jump\""},
      {"10 start; 20 jump", ';', "input entry 2: unknown button \"jump\""},
      {"1 a;2 a", '\n', "input line 1: unknown button \"a;2 a\""},
      {"30 a\n20 b", '\n', "input line 2: frame 20 is not after frame 30"},
      {"30 a\n30 b", '\n', "input line 2: frame 30 is not after frame 30"},
      {"start 10", '\n', "input line 1: frame number expected, not \"start\""},
      {"-5 a", '\n', "input line 1: frame number expected, not \"-5\""},
      {"12abc a", '\n', "input line 1: frame number expected, not \"12abc\""},
      {"99999999999999999999 a", '\n', "input line 1: frame number too large: 99999999999999999999"},
      {"40", '\n', "input line 1: buttons missing after frame 40 (write none to release them all)"},
      {"40 # nothing held?", '\n', "input line 1: buttons missing after frame 40 (write none to release them all)"},
      {"40 a+", '\n', "input line 1: a button name is missing in \"a+\""},
      {"40 up++a", '\n', "input line 1: a button name is missing in \"up++a\""},
      {"40 none+a", '\n', "input line 1: none cannot be joined with buttons"},
      {"40 a b", '\n', "input line 1: unknown button \"a b\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_input(c.text, c.separator, error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(InputScript, PlayerHoldsEachChangeUntilTheNext) {
  InputPlayer player({{2, 0x7F}, {4, 0xFF}});
  std::atomic<uint8_t> joypad{0xFF};
  std::vector<int> seen;
  for (long frame = 0; frame < 6; ++frame) {
    player.before_frame(frame, joypad);
    seen.push_back(joypad.load());
  }
  EXPECT_EQ(seen, (std::vector<int>{0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF}));
}

TEST(InputScript, CliRefusesBadInputWithStatus2) {
  test::TempDir dir;
  test::RomSpec spec;
  spec.code = {0x18, 0xFE};
  test::write_file(dir.file("spin.gb"), test::make_rom(spec));
  test::write_text(dir.file("input.txt"), "# pad\n10 start\n5 a\n");
  const std::string rom = test::shell_quote(dir.file("spin.gb"));
  const struct {
    std::string arguments;
    std::string error;
  } cases[] = {
      {"--input " + test::shell_quote(dir.file("input.txt")),
       "vantor-cli: input line 3: frame 5 is not after frame 10\n"},
      {"--input-text '1 jump'", "vantor-cli: input entry 1: unknown button \"jump\"\n"},
      {"--input " + test::shell_quote(dir.file("missing.txt")),
       "vantor-cli: cannot read input file " + dir.file("missing.txt").string() + "\n"},
  };
  for (const auto& c : cases) {
    const test::CliResult run = test::run_cli(c.arguments + " " + rom);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err, c.error) << c.arguments;
  }
  EXPECT_EQ(test::run_cli("--input-text '1 a' --input x.txt " + rom).status, 2);
  EXPECT_EQ(test::run_cli("--input-text '1 a; 2 none' " + rom).status, 0);
}

}  // namespace
}  // namespace vantor::cli
