// The freely distributed blargg test ROMs, run headless until they give their
// verdict on the link port.
//
// Several of this processor's deliberate behaviours differ from the hardware
// these ROMs were written against, and the ROMs say so: POP AF keeps the low
// nibble of F, CPL leaves F alone, SWAP sets only Z, ADD SP,e and LD HL,SP+e
// keep Z and N, DAA works on non-decimal inputs as it does on decimal ones,
// and a halted processor takes an interrupt even with IME clear. Each ROM's
// whole verdict is checked, so any other fault shows up as a changed verdict.
// The hardware-exact profile runs them as the console does and passes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr int kFrameBudget = 4000;
constexpr int kFramesAfterVerdict = 60;

// The later ROMs also keep their text in cartridge RAM from 0xA004 on, behind
// the signature DE B0 61; some (halt_bug) print nowhere else.
std::string memory_text(const Machine& m) {
  constexpr uint8_t kSignature[] = {0xDE, 0xB0, 0x61};
  constexpr size_t kText = 4;
  if (!std::equal(std::begin(kSignature), std::end(kSignature), m.cart.cart_ram.begin() + 1)) return "";
  const auto* text = reinterpret_cast<const char*>(m.cart.cart_ram.data() + kText);
  return std::string(text, strnlen(text, m.cart.cart_ram.size() - kText));
}

std::string run_until_verdict(const std::string& path, EmulationProfile profile = EmulationProfile::kSpecified) {
  auto game_boy = std::make_unique<GameBoy>();
  std::string serial;
  game_boy->machine.host.serial_out = [&serial](uint8_t byte) { serial.push_back(static_cast<char>(byte)); };
  const bool loaded = load_rom(*game_boy, path, profile).loaded;
  int frames_left = kFrameBudget;
  bool verdict_seen = false;
  const auto output = [&] { return serial.empty() ? memory_text(game_boy->machine) : serial; };
  while (loaded && frames_left-- > 0) {
    run_frame(*game_boy, false);
    if (!verdict_seen &&
        (output().find("Passed") != std::string::npos || output().find("Failed") != std::string::npos)) {
      verdict_seen = true;
      frames_left = kFramesAfterVerdict;
    }
  }
  return output();
}

// "rom_" and the ROM's path up to its extension, in the letters a test name allows.
std::string case_name(const char* rom) {
  std::string name;
  for (const char* c = rom; *c != '\0' && *c != '.'; ++c) {
    name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
  }
  return "rom_" + name;
}

struct BlarggCase {
  const char* rom;
  const char* verdict;  // how the ROM's output ends
};

class BlarggRom : public ::testing::TestWithParam<BlarggCase> {};

TEST_P(BlarggRom, GivesItsExpectedVerdict) {
  VANTOR_REQUIRE_TESTROM(path, std::string("blargg/") + GetParam().rom);
  const std::string serial = run_until_verdict(path);
  EXPECT_TRUE(serial.ends_with(GetParam().verdict)) << "link port output:\n" << serial;
}

const BlarggCase kCases[] = {
    {"01-special.gb", "POP AF\n\nFailed #5\n"},
    {"02-interrupts.gb", "HALT\n\nFailed #5\n"},
    {"03-op_sp_hl.gb", "\n\nE8 E8 F8 F8 \nFailed\n"},
    {"04-op_r_imm.gb", "\n\n\nPassed\n"},
    {"05-op_rp.gb", "\n\n\nPassed\n"},
    {"06-ld_r_r.gb", "\n\n\nPassed\n"},
    {"07-jr_jp_call_ret_rst.gb", "\n\n\nPassed\n"},
    {"08-misc_instrs.gb", "\n\nF1 \nFailed\n"},
    {"09-op_r_r.gb", "\n\n2F CB 30 CB 31 CB 32 CB 33 CB 34 CB 35 CB 37 \nFailed\n"},
    {"10-bit_ops.gb", "\n\n\nPassed\n"},
    {"11-op_a__hl_.gb", "\n\nCB 36 27 \nFailed\n"},
    {"cpu_instrs.gb",
     "01:05  02:05  03:01  04:ok  05:ok  06:ok  07:ok  08:01  09:01  10:ok  11:01  \n\nFailed 6 tests.\n"},
};

INSTANTIATE_TEST_SUITE_P(CpuInstrs, BlarggRom, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlarggCase>& info) { return case_name(info.param.rom); });

class BlarggRomOnHardware : public ::testing::TestWithParam<const char*> {};

TEST_P(BlarggRomOnHardware, Passes) {
  VANTOR_REQUIRE_TESTROM(path, std::string("blargg/") + GetParam());
  const std::string output = run_until_verdict(path, EmulationProfile::kHardware);
  EXPECT_NE(output.find("Passed"), std::string::npos) << "output:\n" << output;
  EXPECT_EQ(output.find("Failed"), std::string::npos) << "output:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(
    Hardware, BlarggRomOnHardware,
    ::testing::Values("cpu_instrs.gb", "instr_timing.gb", "halt_bug.gb", "mem_timing.gb", "mem_timing-2.gb",
                      "dmg_sound.gb", "dmg_sound/01-registers.gb", "dmg_sound/02-len_ctr.gb", "dmg_sound/03-trigger.gb",
                      "dmg_sound/04-sweep.gb", "dmg_sound/05-sweep_details.gb", "dmg_sound/06-overflow_on_trigger.gb",
                      "dmg_sound/07-len_sweep_period_sync.gb", "dmg_sound/08-len_ctr_during_power.gb",
                      "dmg_sound/09-wave_read_while_on.gb", "dmg_sound/10-wave_trigger_while_on.gb",
                      "dmg_sound/11-regs_after_power.gb", "dmg_sound/12-wave_write_while_on.gb"),
    [](const testing::TestParamInfo<const char*>& info) { return case_name(info.param); });

// halt_bug.gb halts once for each pair of IE and IF it prints, with
// LD DE,0x0C04 after the HALT. Where IE and IF share a bit the processor does
// not halt and reads the opcode byte twice, loading 0x0411 instead. The ROM's
// own verdict is a checksum of every column, the IF read after the wait (an
// LCD matter) among them; this says which row the processor got wrong.
TEST(BlarggHaltBug, RepeatsTheByteAfterHaltExactlyWhenAnInterruptIsPending) {
  VANTOR_REQUIRE_TESTROM(path, "blargg/halt_bug.gb");
  const std::string output = run_until_verdict(path, EmulationProfile::kHardware);
  const char* const rows[] = {"01 10", "01 00", "01 01", "11 00", "11 10", "11 11", "E1 00", "E1 E0", "E1 E1"};
  const char* const loaded[] = {"0C04", "0C04", "0411", "0C04", "0411", "0411", "0C04", "0C04", "0411"};
  size_t at = output.find("IE IF IF DE\n");
  ASSERT_NE(at, std::string::npos) << output;
  for (size_t row = 0; row < std::size(rows); ++row) {
    at = output.find('\n', at) + 1;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    EXPECT_TRUE(line.starts_with(rows[row])) << line;
    EXPECT_NE(line.find(loaded[row]), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace vantor
