// What rewinding costs: the snapshot kept after every frame while the game
// plays (set against the frame itself, which runs either way), and one step
// back while rewinding. Under callgrind, the inclusive counts of
// RewindBuffer::FrameDone and run_frame give the share of a playing frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "frontend/emulation/rewind_buffer.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/console.h"

namespace {

// The largest state there is: a cartridge with all 32 KiB of RAM.
std::unique_ptr<vantor::Console> largest_game(const vantor::test::TempDir& dir) {
  vantor::test::RomSpec spec;
  spec.code = {0x18, 0xFE};  // jr -2
  spec.type = 0x03;          // MBC1 with RAM and battery
  spec.ram_code = 0x03;      // 32 KiB
  return vantor::test::console_with_rom(dir, spec);
}

void BM_PlayedFrameWithSnapshot(benchmark::State& state) {
  const vantor::test::TempDir dir;
  auto console = largest_game(dir);
  vantor::RewindBuffer rewind;
  rewind.Prepare(*console);
  for (auto _ : state) {
    console->run_frame(true);
    rewind.FrameDone(*console);
  }
}

void BM_Snapshot(benchmark::State& state) {
  const vantor::test::TempDir dir;
  auto console = largest_game(dir);
  vantor::RewindBuffer rewind;
  rewind.Prepare(*console);
  for (auto _ : state) rewind.FrameDone(*console);
  state.counters["bytes"] = static_cast<double>(rewind.SlotSize());
}

void BM_RewindStep(benchmark::State& state) {
  const vantor::test::TempDir dir;
  auto console = largest_game(dir);
  vantor::RewindBuffer rewind;
  rewind.Prepare(*console);
  for (auto _ : state) {
    state.PauseTiming();
    rewind.FrameDone(*console);
    state.ResumeTiming();
    rewind.StepBack(*console);
    console->redraw_frame();
  }
}

BENCHMARK(BM_PlayedFrameWithSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewindStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
