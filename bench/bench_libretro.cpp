// What RetroArch's rewind and run-ahead pay the core per frame: one
// retro_serialize and one retro_unserialize, on the demo and on a game with
// all 32 KiB of battery RAM (the largest state of the specified profile),
// set against the frame itself.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "libretro/libretro_core.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A front end that takes the core's picture format and nothing else.
bool Environment(unsigned command, void*) { return command == RETRO_ENVIRONMENT_SET_PIXEL_FORMAT; }

const vantor::FrontEndCallbacks kFrontEnd{.environment = Environment};

fs::path DemoIn(const vantor::test::TempDir& dir) {
  const fs::path examples = fs::path(VANTOR_SOURCE_DIR) / "examples";
  fs::copy_file(examples / "vantor-demo.gb", dir.file("vantor-demo.gb"));
  fs::copy_file(examples / "VANTORDEMO.pal.ini", dir.file("VANTORDEMO.pal.ini"));
  return dir.file("vantor-demo.gb");
}

fs::path LargestRamGameIn(const vantor::test::TempDir& dir) {
  vantor::test::RomSpec spec;
  spec.code = {0x18, 0xFE};  // jr -2
  spec.type = 0x03;          // MBC1 with RAM and battery
  spec.ram_code = 0x03;      // 32 KiB
  const fs::path rom = dir.file("ram.gb");
  vantor::test::write_file(rom, vantor::test::make_rom(spec));
  return rom;
}

// The game loaded into core, or the benchmark skipped.
bool Loaded(vantor::LibretroCore& core, const fs::path& rom, benchmark::State& state) {
  if (core.LoadGame(rom.string())) return true;
  state.SkipWithError("the game does not load");
  return false;
}

template <fs::path (*Game)(const vantor::test::TempDir&)>
void BM_SerializeAndUnserialize(benchmark::State& state) {
  const vantor::test::TempDir dir;
  vantor::LibretroCore core(kFrontEnd);
  if (!Loaded(core, Game(dir), state)) return;
  for (int frame = 0; frame < 60; ++frame) core.RunFrame();
  std::vector<uint8_t> buffer(core.StateSize());
  for (auto _ : state) {
    if (!core.SaveState(buffer.data(), buffer.size()) || !core.LoadState(buffer.data(), buffer.size())) {
      state.SkipWithError("the state does not go round");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(buffer.size());
}

template <fs::path (*Game)(const vantor::test::TempDir&)>
void BM_Frame(benchmark::State& state) {
  const vantor::test::TempDir dir;
  vantor::LibretroCore core(kFrontEnd);
  if (!Loaded(core, Game(dir), state)) return;
  for (auto _ : state) core.RunFrame();
}

}  // namespace

BENCHMARK(BM_SerializeAndUnserialize<DemoIn>);
BENCHMARK(BM_SerializeAndUnserialize<LargestRamGameIn>);
BENCHMARK(BM_Frame<DemoIn>);
BENCHMARK(BM_Frame<LargestRamGameIn>);
BENCHMARK_MAIN();
