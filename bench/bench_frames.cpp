// Whole-frame emulation speed, drawn and skipped, on two kinds of game: one
// that runs instructions all the time (cpu_instrs.gb) and one that spends
// its frames asleep on HALT (the idle cartridge of the test support).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/game_boy_fixture.h"
#include "support/idle_cart.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace {

enum class Cart { kCpuInstrs, kIdle };

std::unique_ptr<vantor::GameBoy> load_cart(benchmark::State& state, Cart cart, const vantor::test::TempDir& dir) {
  if (cart == Cart::kIdle) return vantor::test::game_boy_with_image(dir, vantor::test::make_idle_cart(), "idle.gb");
  const std::string path = vantor::test::testrom("blargg/cpu_instrs.gb");
  auto machine = std::make_unique<vantor::GameBoy>();
  if (path.empty() || !vantor::load_rom(*machine, path)) {
    state.SkipWithError("shared test ROM cpu_instrs.gb not found");
    return nullptr;
  }
  return machine;
}

// cpu_instrs.gb finishes its tests after about 3200 frames and then spins on
// one short loop; a fresh machine every kFramesPerRun keeps the figures those
// of the tests themselves, however many frames a measurement takes.
constexpr int kFramesPerRun = 3000;

void BM_Frames(benchmark::State& state, Cart cart, bool render) {
  const vantor::test::TempDir dir;
  auto machine = load_cart(state, cart, dir);
  if (!machine) return;
  int frames_run = 0;
  for (auto _ : state) {
    if (frames_run == kFramesPerRun) {
      state.PauseTiming();
      machine = load_cart(state, cart, dir);
      frames_run = 0;
      state.ResumeTiming();
    }
    vantor::run_frame(*machine, render);
    ++frames_run;
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["x real time"] = benchmark::Counter(frames / vantor::kFramesPerSecond, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Frames, cpu_instrs_drawn, Cart::kCpuInstrs, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, cpu_instrs_skipped, Cart::kCpuInstrs, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, idle_drawn, Cart::kIdle, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, idle_skipped, Cart::kIdle, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
