// vantor-cli --hardware, and the hint the default profile gives on standard
// error when a game does what only the hardware profile runs as the console.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace vantor {
namespace {

using test::run_cli;
using test::shell_quote;

constexpr char kStopHint[] =
    "Hint: this game may need Hardware-exact emulation, in the Emulation menu (--hardware here): it uses STOP\n";

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class CliHardware : public ::testing::Test {
 protected:
  // STOP, then a loop that reaches it again and again.
  std::string WriteStopRom() {
    test::RomSpec spec;
    spec.code = {0x10, 0x00, 0x18, 0xFC};
    test::write_file(dir.file("stop.gb"), test::make_rom(spec));
    return shell_quote(dir.file("stop.gb"));
  }

  test::TempDir dir;
};

TEST_F(CliHardware, TheDefaultProfileHintsOnceThatAGameMayNeedTheHardwareOne) {
  const test::CliResult result = run_cli("--no-battery --frames 30 " + WriteStopRom());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(occurrences(result.err, kStopHint), 1u) << result.err;
}

TEST_F(CliHardware, TheHardwareProfileRunsStopWithoutHintOrReport) {
  const test::CliResult result = run_cli("--hardware --no-battery --frames 30 " + WriteStopRom());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err.find("Hint:"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("unimplemented"), std::string::npos) << result.err;
}

// The timer measures each instruction: only the hardware profile's divider
// and cycle counts pass.
TEST(CliHardwareRom, InstrTimingPassesOnTheHardwareProfileOnly) {
  VANTOR_REQUIRE_TESTROM(path, "blargg/instr_timing.gb");
  const test::CliResult hardware = run_cli("--hardware --serial --no-battery --frames 300 " + shell_quote(path));
  EXPECT_NE(hardware.out.find("Passed"), std::string::npos) << hardware.out;
  const test::CliResult specified = run_cli("--serial --no-battery --frames 300 " + shell_quote(path));
  EXPECT_EQ(specified.out.find("Passed"), std::string::npos) << specified.out;
}

}  // namespace
}  // namespace vantor
