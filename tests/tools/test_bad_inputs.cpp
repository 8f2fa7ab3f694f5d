// Bad input at the runner's edges: every case ends with the expected status
// or a clear message, never a crash or a hang, and leaves the files beside
// the ROM as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>

#include "persist/fixtures.h"
#include "persist/state_file.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::run_cli;
using test::shell_quote;

constexpr int kExitFailure = 1;

// Every file in the folder with its contents.
std::map<fs::path, std::vector<uint8_t>> snapshot(const fs::path& folder) {
  std::map<fs::path, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path()] = test::read_file(entry.path());
  }
  return files;
}

test::RomSpec looping_rom() {
  test::RomSpec spec;
  spec.code = {0x18, 0xFE};
  return spec;
}

// A ROM that runs into STOP and then into 0xD3, where the processor stays.
test::RomSpec unimplemented_opcodes_rom() {
  test::RomSpec spec;
  spec.code = {0x10, 0x00, 0xD3};
  return spec;
}

struct RomCase {
  const char* name;
  std::vector<uint8_t> bytes;  // empty with is_directory set: a folder instead
  bool is_directory;
  int status;
  const char* message;  // expected in the output, or ""
};

class BadRomFile : public ::testing::TestWithParam<RomCase> {};

TEST_P(BadRomFile, EndsCleanly) {
  const RomCase& c = GetParam();
  test::TempDir dir;
  const fs::path rom = dir.file("game.gb");
  if (c.is_directory) {
    fs::create_directory(rom);
  } else {
    test::write_file(rom, c.bytes);
  }
  test::write_file(dir.file("game.sav"), std::vector<uint8_t>(8192, 0x5A));
  const auto before = snapshot(dir.path());

  const CliResult result = run_cli("--frames 30 " + shell_quote(rom));
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
  EXPECT_EQ(snapshot(dir.path()), before);
}

// Size codes no cartridge has, under the given type, and code that uses
// every bank register: a ROM and a RAM bank are selected, the RAM enabled,
// written and read, the banking mode switched, the switchable ROM area read.
std::vector<uint8_t> invalid_sizes(uint8_t type) {
  test::RomSpec spec;
  spec.code = {0x3E, 0x05, 0xEA, 0x00, 0x20,  // ld a,5; ld (2000),a: ROM bank 5
               0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a,0a; ld (0000),a: RAM on
               0x3E, 0x03, 0xEA, 0x00, 0x40,  // ld a,3; ld (4000),a: RAM bank 3
               0x3E, 0x01, 0xEA, 0x00, 0x60,  // ld a,1; ld (6000),a: mode 1
               0xEA, 0x00, 0xA0,              // ld (a000),a
               0xFA, 0x00, 0xA0,              // ld a,(a000)
               0xFA, 0x00, 0x40,              // ld a,(4000)
               0x18, 0xFE};                   // jr -2
  spec.type = type;
  spec.rom_code = 0x99;
  spec.ram_code = 0x77;
  return test::make_rom(spec);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRomFile,
    ::testing::Values(
        RomCase{"Empty", {}, false, kExitFailure, "too short to hold a cartridge header (0 bytes)"},
        RomCase{"OneByte", {0x18}, false, kExitFailure, "too short to hold a cartridge header (1 bytes)"},
        RomCase{"TextFile", std::vector<uint8_t>(24, 'x'), false, kExitFailure, "too short"},
        RomCase{"OneByteShortOfAHeader", std::vector<uint8_t>(0x14F, 0), false, kExitFailure, "too short"},
        RomCase{"ZerosWithoutLogo", std::vector<uint8_t>(32768, 0), false, 0, "warning: " /* the path */},
        RomCase{"Directory", {}, true, kExitFailure, "cannot load ROM"},
        RomCase{"NineMebibytes", std::vector<uint8_t>(9u << 20, 0), false, kExitFailure, "ROM file too large"},
        RomCase{"AllHeaderCodesInvalid", invalid_sizes(0xFC), false, 0,
                "Unknown cartridge type fc. Will be emulated as MBC3"},
        RomCase{"InvalidSizesUnderMbc1", invalid_sizes(0x03), false, 0, "Invalid RAM size byte"},
        // Without a battery: an MBC2 with one (0x06) writes its built-in RAM.
        RomCase{"InvalidSizesUnderMbc2", invalid_sizes(0x05), false, 0, "Invalid ROM size byte"},
        RomCase{"UnimplementedOpcodes", test::make_rom(unimplemented_opcodes_rom()), false, 0, "unimplemented!"}),
    [](const auto& info) { return std::string(info.param.name); });

size_t count_of(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

constexpr uint8_t kUnimplementedOpcodes[] = {0x10, 0xD3, 0xDB, 0xDD, 0xE3, 0xEB, 0xED, 0xFD};

// STOP, then the seven opcodes on which the processor stays, one after the
// other: the timer interrupt's handler moves the return address one byte on,
// so each stay ends with the next timer overflow and the last one ends on a
// DI and a loop.
std::vector<uint8_t> every_unimplemented_opcode_rom() {
  test::RomSpec spec;
  spec.code = {0xF3,                    // di
               0xAF, 0xE0, 0x05,        // xor a; ldh (TIMA),a
               0xE0, 0x06,              // ldh (TMA),a
               0x3E, 0x05, 0xE0, 0x07,  // ld a,5; ldh (TAC),a: on, 16 clocks a step
               0x3E, 0x04, 0xE0, 0xFF,  // ld a,4; ldh (IE),a: the timer only
               0xAF, 0xE0, 0x0F,        // xor a; ldh (IF),a
               0xFB};                   // ei
  spec.code.insert(spec.code.end(), std::begin(kUnimplementedOpcodes), std::end(kUnimplementedOpcodes));
  spec.code.insert(spec.code.end(), {0xF3, 0x18, 0xFE});  // di; jr -2
  std::vector<uint8_t> rom = test::make_rom(spec);
  const uint8_t timer_handler[] = {0xE1, 0x23, 0xE5, 0xD9};  // pop hl; inc hl; push hl; reti
  std::copy(std::begin(timer_handler), std::end(timer_handler), rom.begin() + 0x50);
  return rom;
}

// In one run the processor meets every unimplemented opcode: each is traced
// and reported exactly once for the thousand steps it stays there, and the
// frames still end.
TEST(BadRomFile, EveryUnimplementedOpcodeIsReportedOnceAndFramesEnd) {
  test::TempDir dir;
  test::write_file(dir.file("op.gb"), every_unimplemented_opcode_rom());

  const CliResult result = run_cli("--frames 600 " + shell_quote(dir.file("op.gb")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "") << "reports go to standard error";
  EXPECT_EQ(count_of(result.err, "unimplemented!"), std::size(kUnimplementedOpcodes)) << result.err;
  for (uint8_t opcode : kUnimplementedOpcodes) {
    char trace[8];
    std::snprintf(trace, sizeof trace, "   %02x ", opcode);
    EXPECT_EQ(count_of(result.err, trace), 1u) << std::hex << int(opcode) << "\n" << result.err;
  }
}

TEST(BadRomPath, SpacesNonAsciiAndNoExtensionWork) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "d\xc3\xa9j\xc3\xa0 vu";
  fs::create_directory(folder);
  for (const char* name : {"my game.gb", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.gb", "game"}) {
    const fs::path rom = folder / name;
    test::write_file(rom, test::make_rom(looping_rom()));
    const CliResult result = run_cli("--frames 10 --save-state 1 " + shell_quote(rom));
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    const std::string stem = rom.extension() == ".gb" ? rom.stem().string() : rom.filename().string();
    EXPECT_TRUE(fs::exists(folder / (stem + ".st1"))) << name;
  }
  EXPECT_EQ(test::read_file(folder / "game"), test::make_rom(looping_rom()));
}

struct ScriptCase {
  const char* name;
  std::string text;
  const char* error;  // expected in the script error report, or "" for none
};

class BadScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(BadScript, IsReportedAndTheGameRunsOn) {
  const ScriptCase& c = GetParam();
  test::TempDir dir;
  test::RomSpec spec = looping_rom();
  spec.title = "BAD";
  test::write_file(dir.file("bad.gb"), test::make_rom(spec));
  test::write_text(dir.file("BAD.pal.ini"), c.text);
  const CliResult result = run_cli("--frames 5 " + shell_quote(dir.file("bad.gb")));
  // The frames all run; a script error only changes the exit status.
  if (*c.error == '\0') {
    EXPECT_EQ(result.status, 0) << result.err;
  } else {
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find(dir.file("BAD.pal.ini").string() + ":"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

std::string nested_calls(int depth) {
  std::string text = "init:\ncall l0\nend\n";
  for (int i = 0; i < depth; ++i) text += "l" + std::to_string(i) + ":\ncall l" + std::to_string(i + 1) + "\nend\n";
  return text + "l" + std::to_string(depth) + ":\nend\n";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScript,
    ::testing::Values(ScriptCase{"InvalidCharacter", "init:\naddtilerule 0, 1 $\nend\n", "invalid character"},
                      ScriptCase{"LongLine", "init:\n# " + std::string(100000, 'x') + "\naddtilerule 0, 1\nend\n", ""},
                      ScriptCase{"LongToken", "init:\n" + std::string(100000, 'a') + "\nend\n", "unkown instruction"},
                      ScriptCase{"ThirtyTwoNestedCalls", nested_calls(31), ""},
                      ScriptCase{"ThirtyThreeNestedCalls", nested_calls(32), "call stack overflow"},
                      ScriptCase{"GotoLoop", "init:\nloop:\ngoto loop\n", "goto run in circles"},
                      // A NUL byte reads as the end of the file.
                      ScriptCase{"NulBytes", std::string("init:\naddtilerule 0,\0 1\nend\n", 27),
                                 "number expected, not end of file"},
                      // Without line feeds the whole file is one line, so there is no init label to run.
                      ScriptCase{"CarriageReturnsOnly", "init:\raddtilerule 0, 1\rend\r", ""},
                      ScriptCase{"CarriageReturnInsideALine", "init:\naddtilerule 0,\r 1\nend\n", "invalid character"},
                      ScriptCase{"WindowsLineEnds", "init:\r\naddtilerule 0, 1\r\nend\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged slot file is refused with a clear message before the first frame
// and nothing is written: no other slot, no battery file and not the damaged
// file itself changes. Every shape of damage is covered by the state tests;
// this is the runner's side of it.
TEST(DamagedStateFile, IsRefusedBeforeTheFirstFrameAndNothingIsWritten) {
  test::TempDir dir;
  const fs::path rom = dir.file("game.gb");
  test::write_file(rom, test::make_rom(test::cartridge_with_ram(test::kRamCode8K)));
  test::write_file(dir.file("game.sav"), test::pattern(8192, 0x21));
  const CliResult saved = run_cli("--frames 3 --save-state 0 " + shell_quote(rom));
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::vector<uint8_t> file = test::read_file(dir.file("game.st0"));
  file.resize(file.size() / 2);
  test::write_file(dir.file("game.st5"), file);
  const auto before = snapshot(dir.path());

  const CliResult result = run_cli("--load-state 5 --frames 3 --save-state 6 " + shell_quote(rom));
  EXPECT_EQ(result.status, kExitFailure);
  EXPECT_NE(result.err.find("game.st5 (slot 5): damaged (block 3 runs past the end); nothing was loaded"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
}  // namespace vantor
