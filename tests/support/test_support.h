// Fixtures shared by the test programs and the benchmarks, of the core's
// level: temporary folders, hand-built ROM images, the location of the shared
// test ROMs, runs of vantor-cli. They use no test framework.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/host.h"

namespace vantor::test {

// Full path of a ROM under the shared test-ROM folder, or "" when the folder
// is absent (the caller then skips with a message).
std::string testrom(const std::string& relative);

#define VANTOR_REQUIRE_TESTROM(var, relative)                \
  const std::string var = ::vantor::test::testrom(relative); \
  if (var.empty()) GTEST_SKIP() << "shared test ROMs not found: " << relative

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RomSpec {
  std::vector<uint8_t> code{};  // placed at 0x0100, the entry point
  uint8_t type = 0x00;          // header byte 0x147
  uint8_t rom_code = 0x00;      // header byte 0x148
  uint8_t ram_code = 0x00;      // header byte 0x149
  std::string title{};          // header bytes 0x134-0x142
  size_t size = 32768;          // file size
};

// A ROM image built from the spec (zero filled elsewhere).
std::vector<uint8_t> make_rom(const RomSpec& spec);

// A game that plays channel 1 at 512 Hz on both sides, then loops for ever.
RomSpec tone_rom();

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void write_text(const std::filesystem::path& path, const std::string& text);
std::vector<uint8_t> read_file(const std::filesystem::path& path);
// A named pipe (FIFO) that no program writes to: opening it for reading the
// usual way would wait for ever.
void make_named_pipe(const std::filesystem::path& path);

// What a run of the built vantor-cli printed, and how it ended.
struct CliResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs vantor-cli through the shell with the given argument words (quote
// paths with shell_quote) and standard input from /dev/null.
CliResult run_cli(const std::string& arguments);

std::string shell_quote(const std::filesystem::path& path);

// The text's letters and digits, every run of other characters turned into
// one '_': a name CTest can list.
std::string readable_name(std::string_view text);

// A name generator for INSTANTIATE_TEST_SUITE_P: each case is listed by its
// index and what describe(case) says of it, not by its raw bytes.
template <typename Describe>
auto named_cases(Describe describe) {
  return
      [describe](const auto& info) { return std::to_string(info.index) + "_" + readable_name(describe(info.param)); };
}

// The text without the cartridge's own report: its "Info: ..." lines, and
// the warning about a header the console would refuse, which fixtures whose
// code runs into the logo's place get.
std::string without_info_lines(const std::string& text);

// Polls predicate every millisecond until it holds, for at most timeout:
// whether it held. For what another thread does in its own time.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Writes what the machine reports into text as the console prints it:
// "Level: message" lines and trace lines.
void write_reports_into(Host& host, std::string& text);

}  // namespace vantor::test
