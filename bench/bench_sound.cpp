// Cost of one sound_mix call (256 stereo frames, 5.8 ms of sound) with all four
// channels sounding and channel 1 sweeping, alone and through the output stage.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "sound/dc_blocker.h"
#include "sound/sound.h"

namespace {

void program_all_channels(vantor::SoundUnit& unit, vantor::IoPage& io) {
  using namespace vantor;
  const std::pair<uint8_t, uint8_t> writes[] = {
      {kNr52, 0x80}, {kNr51, 0xFF}, {kNr50, 0x77}, {kNr10, 0x16}, {kNr11, 0x80}, {kNr12, 0xF3}, {kNr13, 0x00},
      {kNr14, 0x85}, {kNr21, 0xC0}, {kNr22, 0xA1}, {kNr23, 0x40}, {kNr24, 0x86}, {kNr30, 0x80}, {kNr31, 0x00},
      {kNr32, 0x20}, {kNr33, 0x00}, {kNr34, 0x06}, {kNr41, 0x00}, {kNr42, 0xF2}, {kNr43, 0x31}, {kNr44, 0x80},
  };
  for (int i = 0; i < 16; ++i)
    sound_write<SpecifiedRules>(unit, io, static_cast<uint8_t>(kWaveRam + i), static_cast<uint8_t>(i * 17));
  for (const auto& [index, value] : writes) sound_write<SpecifiedRules>(unit, io, index, value);
}

// Mixes with fill for as long as the benchmark runs, all channels sounding.
template <typename Fill>
void mix_all_channels(benchmark::State& state, Fill fill) {
  auto unit = std::make_unique<vantor::SoundUnit>();
  vantor::IoPage io{};
  vantor::sound_reset(*unit, io);
  program_all_channels(*unit, io);
  int16_t buffer[vantor::kMixFrames * 2];
  for (auto _ : state) {
    fill(*unit, buffer);
    benchmark::DoNotOptimize(buffer);
    // Retrigger now and then so the envelopes and the sweep keep working.
    if (unit->ch1.volume == 0) program_all_channels(*unit, io);
  }
  const double seconds_of_sound = static_cast<double>(state.iterations()) * vantor::kMixFrames / vantor::kSampleRate;
  state.counters["x real time"] = benchmark::Counter(seconds_of_sound, benchmark::Counter::kIsRate);
}

void BM_SoundMix(benchmark::State& state) { mix_all_channels(state, vantor::sound_mix); }
BENCHMARK(BM_SoundMix);

// What the sound device gets: the mix and the DC-blocking output stage.
void BM_MixOutput(benchmark::State& state) {
  vantor::DcBlocker blocker;
  mix_all_channels(state,
                   [&blocker](vantor::SoundUnit& unit, int16_t* buffer) { vantor::mix_output(unit, blocker, buffer); });
}
BENCHMARK(BM_MixOutput);

}  // namespace

BENCHMARK_MAIN();
