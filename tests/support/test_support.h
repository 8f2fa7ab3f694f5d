// Fixtures shared by the test programs: temporary folders, hand-built ROM
// images and the location of the shared test ROMs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_output.h"
#include "platform/game_controllers.h"
#include "platform/watcher.h"
#include "system/game_boy.h"

namespace vantor::test {

// Full path of a ROM under the shared test-ROM folder, or "" when the folder
// is absent (the caller then skips with a message).
std::string testrom(const std::string& relative);

#define VANTOR_REQUIRE_TESTROM(var, relative)                                   \
  const std::string var = ::vantor::test::testrom(relative);                    \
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
  std::vector<uint8_t> code;  // placed at 0x0100, the entry point
  uint8_t type = 0x00;        // header byte 0x147
  uint8_t rom_code = 0x00;    // header byte 0x148
  uint8_t ram_code = 0x00;    // header byte 0x149
  std::string title;          // header bytes 0x134-0x142
  size_t size = 32768;        // file size
};

// A ROM image built from the spec (zero filled elsewhere).
std::vector<uint8_t> make_rom(const RomSpec& spec);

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
  return [describe](const auto& info) { return std::to_string(info.index) + "_" + readable_name(describe(info.param)); };
}

// The text without the cartridge's own report: its "Info: ..." lines, and
// the warning about a header the console would refuse, which fixtures whose
// code runs into the logo's place get.
std::string without_info_lines(const std::string& text);

// A console on the heap with the ROM written into dir as name and loaded.
std::unique_ptr<GameBoy> game_boy_with_rom(const TempDir& dir, const RomSpec& spec,
                                           const std::string& name = "test.gb");
std::unique_ptr<GameBoy> game_boy_with_image(const TempDir& dir, const std::vector<uint8_t>& image,
                                             const std::string& name = "test.gb");

// Sound output that plays nothing: it notes that it was started and keeps
// the fill, which a test may then call in the device's place.
class FakeAudioOutput final : public platform::AudioOutput {
 public:
  bool start(Fill fill_buffer) override {
    fill = std::move(fill_buffer);
    started = true;
    return true;
  }
  // Set before started.
  Fill fill;
  std::atomic<bool> started{false};
};

// A watch that reports a save only when the test says the file was saved.
class FakeFileWatcher final : public platform::FileWatcher {
 public:
  bool start(const std::string& path, Callback on_saved) override {
    watched = path;
    on_saved_ = std::move(on_saved);
    return true;
  }
  void stop() override {
    watched.clear();
    on_saved_ = nullptr;
  }
  bool watching() const override { return !watched.empty(); }
  void report_save() const {
    if (on_saved_) on_saved_();
  }
  std::string watched;

 private:
  Callback on_saved_;
};

// Controllers whose state the test sets; plugging one in is adding a state.
class FakeGameControllers final : public platform::GameControllers {
 public:
  const std::vector<platform::ControllerState>& poll() override {
    ++polls;
    return states;
  }
  std::vector<platform::ControllerState> states;
  int polls = 0;
};

}  // namespace vantor::test
