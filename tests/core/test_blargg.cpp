// The freely distributed blargg test ROMs, run headless until they report on
// the link port.
#include <gtest/gtest.h>

#include "core/frame.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// Stops a ROM that reports neither word; at about 60 frames a second this is a little over a
// minute of the machine's time.
constexpr int kFrameBudget = 4000;

struct RomResult {
  std::string serial;
  // Stays false for a failed load, a reported failure and a spent budget alike.
  bool passed = false;
};

RomResult run_until_reported(const std::string& path) {
  auto m = std::make_unique<Machine>();
  RomResult result;
  m->host.serial_out = [&result](uint8_t byte) { result.serial.push_back(static_cast<char>(byte)); };
  // Output printed while loading and running is dropped. Every path must reach the matching call
  // below, so the loop breaks rather than returns.
  testing::internal::CaptureStdout();
  const bool loaded = load_rom(*m, path);
  for (int frame = 0; loaded && frame < kFrameBudget; ++frame) {
    run_frame(*m, false);
    // The whole text is searched after each frame, since the word may arrive a few bytes at a
    // time.
    if (result.serial.find("Passed") != std::string::npos) {
      result.passed = true;
      break;
    }
    if (result.serial.find("Failed") != std::string::npos) break;
  }
  testing::internal::GetCapturedStdout();
  return result;
}

class BlarggRom : public ::testing::TestWithParam<const char*> {};

TEST_P(BlarggRom, ReportsPassedOnTheLinkPort) {
  VANTOR_REQUIRE_TESTROM(path, std::string("blargg/") + GetParam());
  const RomResult result = run_until_reported(path);
  EXPECT_TRUE(result.passed) << "link port output:\n" << result.serial;
}

INSTANTIATE_TEST_SUITE_P(CpuInstrs, BlarggRom,
                         ::testing::Values("01-special.gb", "02-interrupts.gb", "03-op_sp_hl.gb",
                                           "04-op_r_imm.gb", "05-op_rp.gb", "06-ld_r_r.gb",
                                           "07-jr_jp_call_ret_rst.gb", "08-misc_instrs.gb",
                                           "09-op_r_r.gb", "10-bit_ops.gb", "11-op_a__hl_.gb",
                                           "cpu_instrs.gb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "03-op_sp_hl.gb" becomes "rom_03_op_sp_hl".
                           std::string name;
                           for (const char* c = info.param; *c != '\0' && *c != '.'; ++c) {
                             name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           }
                           return "rom_" + name;
                         });

}  // namespace
}  // namespace vantor
