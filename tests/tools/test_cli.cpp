// The headless runner as scripts use it: exit codes, usage and output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>

#include "support/test_support.h"

namespace vantor {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;  // standard output only
};

CommandResult run_cli(const std::string& arguments) {
  const std::string command = std::string(VANTOR_CLI) + " " + arguments + " 2>/dev/null";
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shell_quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(Cli, ExitStatusForUsageAndUnloadableRoms) {
  test::TempDir dir;
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"--frames", 2},
      {"--frames -3 x.gb", 2},
      {"--frames 12abc x.gb", 2},
      {"--no-such-option x.gb", 2},
      {"a.gb b.gb", 2},
      {shell_quoted(dir.file("missing.gb")), 1},
      {shell_quoted(dir.path()), 1},
      {"--help", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(run_cli(c.arguments).status, c.status) << c.arguments;
}

TEST(Cli, HelpListsTheOptions) {
  const CommandResult result = run_cli("--help");
  for (const char* option : {"--frames", "--serial", "--bench"}) {
    EXPECT_NE(result.output.find(option), std::string::npos) << option;
  }
}

TEST(Cli, RunsTheFramesOfARomInAPathWithSpaces) {
  test::TempDir dir;
  const auto rom = dir.file("my game");
  test::RomSpec spec;
  spec.code = {0x18, 0xFE};
  test::write_file(rom, test::make_rom(spec));
  const CommandResult result = run_cli("--bench --frames 120 " + shell_quoted(rom));
  EXPECT_EQ(result.status, 0);
  const std::regex speed_line(R"(120 frames in \d+\.\d{3} s: \d+ frames/s, \d+\.\dx real time\n)");
  EXPECT_TRUE(std::regex_search(result.output, speed_line)) << result.output;
}

TEST(Cli, SerialCopiesTheLinkPortToStandardOutput) {
  VANTOR_REQUIRE_TESTROM(rom, "blargg/06-ld_r_r.gb");
  const CommandResult result = run_cli("--serial --frames 600 " + shell_quoted(rom));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("06-ld r,r\n\n\nPassed\n"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace vantor
