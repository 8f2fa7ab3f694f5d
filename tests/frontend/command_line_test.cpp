#include "frontend/console/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

using Action = CommandLine::Action;

struct CommandCase {
  std::vector<std::string> words;
  Action action;
  std::string rom;
};

class ParseCommandLineCase : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ParseCommandLineCase, ChoosesTheAction) {
  const CommandLine command = ParseCommandLine(GetParam().words);
  EXPECT_EQ(command.action, GetParam().action);
  EXPECT_EQ(command.rom, GetParam().rom);
  EXPECT_EQ(command.error.empty(), GetParam().action != Action::Misuse);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineCase,
    ::testing::Values(CommandCase{{}, Action::Run, ""}, CommandCase{{"game.gb"}, Action::Run, "game.gb"},
                      CommandCase{{"--help"}, Action::Help, ""}, CommandCase{{"game.gb", "--help"}, Action::Help, ""},
                      CommandCase{{"--version"}, Action::Version, ""}, CommandCase{{"--bogus"}, Action::Misuse, ""},
                      CommandCase{{"-h"}, Action::Misuse, ""}, CommandCase{{"-"}, Action::Misuse, ""},
                      CommandCase{{"first.gb", "second.gb"}, Action::Misuse, ""},
                      CommandCase{{"--", "--help"}, Action::Run, "--help"},  // a ROM named like an option
                      CommandCase{{"--", "-odd.gb"}, Action::Run, "-odd.gb"}),
    test::named_cases([](const CommandCase& c) {
      std::string text = "words";
      for (const std::string& word : c.words) text += " " + word;
      return text;
    }));

}  // namespace
}  // namespace vantor
