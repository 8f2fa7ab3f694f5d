// Whole-frame emulation speed, drawn and skipped, on two kinds of game: one
// that runs instructions all the time (cpu_instrs.gb) and one that spends
// its frames asleep on HALT (the idle cartridge of the test support). And
// what rules keyed on tile contents cost, on those games, the demo and a
// game that streams tiles every frame: bench/rule_counts.sh counts the
// instructions of these with callgrind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "colorize/script.h"
#include "core/bus/io_registers.h"
#include "examples/assembler.h"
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

// A game that streams tiles: at every V-blank it copies sixteen new
// pictures into tiles 0-15, which its map shows all over the screen, from
// eight sets that it takes in turn. The copy runs on into the frame's
// first lines, as a game's larger copies do.
std::vector<uint8_t> make_streaming_cart() {
  using vantor::demo::Cond;
  using vantor::demo::R16;
  using vantor::demo::R8;
  constexpr uint16_t kPictures = 0x1000;
  constexpr uint16_t kSetBytes = 256;
  constexpr uint16_t kCounter = 0xC000;
  const auto io = [](vantor::IoOffset offset) { return static_cast<uint16_t>(0xFF00 | offset); };
  vantor::demo::Assembler a(32768);
  a.org(0x0100);
  a.nop();
  a.jp("start");
  a.org(0x0150);
  a.label("start");
  a.ld(R16::HL, 0x9800);
  a.label("fill_map");
  a.ld(R8::A, R8::L);
  a.and_(0x0F);
  a.ld_hli_a();
  a.ld(R8::A, R8::H);
  a.cp(0x9C);
  a.jr(Cond::NZ, "fill_map");
  a.ld(R8::A, 0xE4);
  a.ldh_at_a(io(vantor::kBgp));
  a.ld(R8::A, 0x91);
  a.ldh_at_a(io(vantor::kLcdc));
  a.label("frame");
  a.ldh_a_at(io(vantor::kLy));
  a.cp(144);
  a.jr(Cond::NZ, "frame");
  a.ld_a_at(kCounter);
  a.inc(R8::A);
  a.ld_at_a(kCounter);
  a.and_(0x07);
  a.add(kPictures >> 8);
  a.ld(R8::H, R8::A);
  a.ld(R8::L, 0);
  a.ld(R16::DE, 0x8000);
  a.ld(R16::BC, kSetBytes);
  a.call("copy");
  a.jr("frame");
  vantor::demo::copy_routine(a, "copy");
  a.org(kPictures);
  std::vector<uint8_t> pictures(8 * kSetBytes);
  uint32_t seed = 2024;
  for (uint8_t& byte : pictures) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  a.db(pictures);
  std::vector<uint8_t> image = a.image();
  const std::string title = "STREAMING";
  std::copy(title.begin(), title.end(), image.begin() + 0x134);
  return image;
}

enum class Game { kCpuInstrs, kDemo, kStreaming };

// The image of the game, or empty when it is not there.
std::vector<uint8_t> game_image(Game game) {
  switch (game) {
    case Game::kStreaming: return make_streaming_cart();
    case Game::kDemo:
      return vantor::test::read_file(std::filesystem::path(VANTOR_SOURCE_DIR) / "examples/vantor-demo.gb");
    case Game::kCpuInstrs: break;
  }
  const std::string path = vantor::test::testrom("blargg/cpu_instrs.gb");
  return path.empty() ? std::vector<uint8_t>() : vantor::test::read_file(path);
}

enum class Rules { kTileNumbers, kTileData };

// Every tile in palette 1 by its number: what the data rules are measured
// against. They give the same palette, so that the picture is drawn the
// same way and only following the tiles' contents costs more.
const std::string kTileRulesScript = "init:\nsetpalette 1, 0, 0x808080, 0xC0C0C0, 0xFFFFFF\naddtilerule 0, 383, 1\n";

// The same, and 64 rules on tile contents: the blank tile, which most games
// show a lot of, the first pictures of the streaming game's sets, and
// pictures no game shows, so that lookups both find and miss.
std::string data_rules_script(const std::vector<uint8_t>& streaming) {
  std::string text = kTileRulesScript;
  for (int rule = 0; rule < 64; ++rule) {
    std::string digits;
    for (int byte = 0; byte < 16; ++byte) {
      const int set_picture = 0x1000 + (rule - 1) * 256 + byte;
      const uint8_t value = rule == 0   ? 0
                            : rule <= 8 ? streaming[set_picture]
                                        : static_cast<uint8_t>(rule * 37 + byte * 11);
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", value);
      digits += hex;
    }
    text += "addtiledatarule \"" + digits + "\", 1\n";
  }
  return text + "end\n";
}

// The game from a folder of its own, with the script of the rules beside it.
std::unique_ptr<vantor::GameBoy> load_ruled_game(benchmark::State& state, Game game, Rules rules,
                                                 const vantor::test::TempDir& dir) {
  const std::vector<uint8_t> image = game_image(game);
  if (image.empty()) {
    state.SkipWithError("shared test ROM cpu_instrs.gb not found");
    return nullptr;
  }
  auto game_boy = vantor::test::game_boy_with_image(dir, image, "game.gb");
  vantor::test::write_text(
      vantor::script_path(game_boy->machine, dir.file("game.gb").string()),
      rules == Rules::kTileData ? data_rules_script(make_streaming_cart()) : kTileRulesScript + "end\n");
  return vantor::test::game_boy_with_image(dir, image, "game.gb");
}

// A fixed count of frames from power-on, so that callgrind sees the same
// frames under either kind of rule.
constexpr int kRuledFrames = 600;

void BM_RuledFrames(benchmark::State& state, Game game, Rules rules) {
  const vantor::test::TempDir dir;
  auto machine = load_ruled_game(state, game, rules, dir);
  if (!machine) return;
  for (auto _ : state) vantor::run_frame(*machine, true);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Frames, cpu_instrs_drawn, Cart::kCpuInstrs, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, cpu_instrs_skipped, Cart::kCpuInstrs, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, idle_drawn, Cart::kIdle, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frames, idle_skipped, Cart::kIdle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RuledFrames, cpu_instrs_tile_rules, Game::kCpuInstrs, Rules::kTileNumbers)
    ->Iterations(kRuledFrames);
BENCHMARK_CAPTURE(BM_RuledFrames, cpu_instrs_data_rules, Game::kCpuInstrs, Rules::kTileData)->Iterations(kRuledFrames);
BENCHMARK_CAPTURE(BM_RuledFrames, demo_tile_rules, Game::kDemo, Rules::kTileNumbers)->Iterations(kRuledFrames);
BENCHMARK_CAPTURE(BM_RuledFrames, demo_data_rules, Game::kDemo, Rules::kTileData)->Iterations(kRuledFrames);
BENCHMARK_CAPTURE(BM_RuledFrames, streaming_tile_rules, Game::kStreaming, Rules::kTileNumbers)
    ->Iterations(kRuledFrames);
BENCHMARK_CAPTURE(BM_RuledFrames, streaming_data_rules, Game::kStreaming, Rules::kTileData)->Iterations(kRuledFrames);

}  // namespace

BENCHMARK_MAIN();
