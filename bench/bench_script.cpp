// What a scene change and a script reload cost on the emulation thread, with
// a small script and with a 50 MB one whose sections stand at its very end.
// A scene change must cost the same for both; a reload reads the file once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "colorize/script.h"
#include "system/game_boy.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "BENCH";
constexpr size_t kLargeScriptBytes = 50u << 20;
// The checksum of a scene without a section of its own: its label is looked
// for in vain, then the default section runs.
constexpr uint32_t kSceneCrc = 0x12345678;

// Never run: init ends before them.
std::string padding(size_t bytes) {
  const std::string line = "# " + std::string(61, '.') + "\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

std::string script_text(size_t padding_bytes) {
  return "init:\nsetpalette 1, 0, 0, 0, 0\naddtilecrc 0, 15\nend\n" + padding(padding_bytes) +
         "[0000000a]:\naddtilerule 0, 383, 1\nend\n"
         "[default]:\naddtilerule 0, 127, 1\naddtilerule +0, +255, 1\nend\n";
}

std::vector<char> rom_with_title() {
  std::vector<char> rom(32768, 0);
  rom[0x100] = 0x18;  // jr -2
  rom[0x101] = static_cast<char>(0xFE);
  std::copy(std::begin(kTitle), std::end(kTitle) - 1, rom.begin() + 0x134);
  return rom;
}

// A folder with the ROM and its script, removed when the benchmark ends.
class ScriptFolder {
 public:
  explicit ScriptFolder(size_t padding_bytes) {
    std::string pattern = (fs::temp_directory_path() / "vantor-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    const std::vector<char> rom = rom_with_title();
    std::ofstream(rom_path(), std::ios::binary).write(rom.data(), static_cast<std::streamsize>(rom.size()));
    std::ofstream(script_path(), std::ios::binary) << script_text(padding_bytes);
  }
  ~ScriptFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScriptFolder(const ScriptFolder&) = delete;
  ScriptFolder& operator=(const ScriptFolder&) = delete;
  std::string rom_path() const { return (path_ / "bench.gb").string(); }
  fs::path script_path() const { return path_ / (std::string(kTitle) + ".pal.ini"); }

 private:
  fs::path path_;
};

std::unique_ptr<vantor::GameBoy> loaded(benchmark::State& state, const ScriptFolder& folder) {
  auto game_boy = std::make_unique<vantor::GameBoy>();
  if (!vantor::load_rom(*game_boy, folder.rom_path())) state.SkipWithError("cannot load the ROM");
  return game_boy;
}

void scene_changes(benchmark::State& state, size_t padding_bytes) {
  const ScriptFolder folder(padding_bytes);
  auto game_boy = loaded(state, folder);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantor::script_run_section(game_boy->script, game_boy->colors, kSceneCrc));
  }
}

// Each round the script looks saved anew, as the watcher reports it.
void reloads(benchmark::State& state, size_t padding_bytes) {
  const ScriptFolder folder(padding_bytes);
  auto game_boy = loaded(state, folder);
  auto saved_at = fs::last_write_time(folder.script_path());
  for (auto _ : state) {
    saved_at += std::chrono::seconds(1);
    fs::last_write_time(folder.script_path(), saved_at);
    game_boy->script.script_reload_pending = 1;
    vantor::script_end_of_frame(game_boy->script, game_boy->colors, game_boy->machine);
  }
}

void BM_SceneChangeSmallScript(benchmark::State& state) { scene_changes(state, 0); }
void BM_SceneChange50MBScript(benchmark::State& state) { scene_changes(state, kLargeScriptBytes); }
void BM_ReloadSmallScript(benchmark::State& state) { reloads(state, 0); }
void BM_Reload50MBScript(benchmark::State& state) { reloads(state, kLargeScriptBytes); }

BENCHMARK(BM_SceneChangeSmallScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneChange50MBScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadSmallScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reload50MBScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
