// Bad input at the runner's edges: every case ends with the expected status
// or a clear message, never a crash or a hang, and leaves the files beside
// the ROM as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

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

std::vector<uint8_t> rom_bytes(const test::RomSpec& spec) { return test::make_rom(spec); }

test::RomSpec invalid_header() {
  test::RomSpec spec = looping_rom();
  spec.type = 0xFC;
  spec.rom_code = 0x99;
  spec.ram_code = 0x77;
  return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRomFile,
    ::testing::Values(
        RomCase{"Empty", {}, false, 0, "No mapper"},
        RomCase{"OneByte", {0x18}, false, 0, "No mapper"},
        RomCase{"Directory", {}, true, kExitFailure, "cannot load ROM"},
        RomCase{"NineMebibytes", std::vector<uint8_t>(9u << 20, 0), false, kExitFailure,
                "ROM file too large"},
        RomCase{"AllHeaderCodesInvalid", rom_bytes(invalid_header()), false, 0,
                "Unknown cartridge type fc. Will be emulated as MBC3"},
        RomCase{"UnimplementedOpcodes", rom_bytes(unimplemented_opcodes_rom()), false, 0, "unimplemented!"}),
    [](const auto& info) { return std::string(info.param.name); });

size_t count_of(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// Each unimplemented opcode is reported once, whether the processor moves on
// (STOP) or stays on it for every following frame.
TEST(BadRomFile, EachUnimplementedOpcodeIsReportedOnce) {
  test::TempDir dir;
  for (uint8_t opcode : {0x10, 0xD3, 0xDB, 0xDD, 0xE3, 0xEB, 0xED, 0xFD}) {
    test::RomSpec spec;
    spec.code = {opcode, 0x18, 0xFE};
    test::write_file(dir.file("op.gb"), test::make_rom(spec));
    const CliResult result = run_cli("--frames 30 " + shell_quote(dir.file("op.gb")));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(count_of(result.out, "unimplemented!"), 1u) << std::hex << int(opcode) << "\n" << result.out;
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
  const char* error;  // expected in the script error box, or "" for none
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
  EXPECT_EQ(result.status, 0);
  if (*c.error == '\0') {
    EXPECT_EQ(result.err.find("Script error"), std::string::npos) << result.err;
  } else {
    EXPECT_NE(result.err.find("Script error"), std::string::npos) << result.err;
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
    ::testing::Values(
        ScriptCase{"InvalidCharacter", "init:\naddtilerule 0, 1 $\nend\n", "invalid character"},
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
        ScriptCase{"WindowsLineEnds", "init:\r\naddtilerule 0, 1\r\nend\r\n", "" }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
