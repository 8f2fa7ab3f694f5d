// Whole-frame emulation speed on cpu_instrs.gb, with and without drawing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "system/game_boy.h"

namespace {

std::unique_ptr<vantor::GameBoy> load_cpu_instrs(benchmark::State& state) {
  const std::string path = std::string(VANTOR_TESTROMS) + "/blargg/cpu_instrs.gb";
  auto machine = std::make_unique<vantor::GameBoy>();
  if (!std::filesystem::exists(path) || !vantor::load_rom(*machine, path)) {
    state.SkipWithError("shared test ROM cpu_instrs.gb not found");
    return nullptr;
  }
  return machine;
}

void run_frames(benchmark::State& state, bool render) {
  auto machine = load_cpu_instrs(state);
  if (!machine) return;
  for (auto _ : state) vantor::run_frame(*machine, render);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x real time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / vantor::kFramesPerSecond, benchmark::Counter::kIsRate);
}

void BM_FrameDrawn(benchmark::State& state) { run_frames(state, true); }
void BM_FrameSkipped(benchmark::State& state) { run_frames(state, false); }

BENCHMARK(BM_FrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSkipped)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
