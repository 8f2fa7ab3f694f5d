// Cost of drawing lines: a plain background line, and the worst case of
// background, window and forty 8x16 sprites on one line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "video/color_tables.h"
#include "video/render.h"
#include "video/render_cache.h"

namespace {

using vantor::Machine;

constexpr uint8_t kLcdOnBackgroundSprites = 0x93;
constexpr uint8_t kWindowOn = 0x20;
constexpr uint8_t kTallSprites = 0x04;
constexpr int kOamEntries = 40;

// The machine and the colour tables the renderer draws through.
struct RenderScene {
  Machine machine;
  vantor::ColorTables colors;
  vantor::RenderCache cache;
};

std::unique_ptr<RenderScene> scene_machine() {
  auto scene = std::make_unique<RenderScene>();
  Machine* m = &scene->machine;
  m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(vantor::kFrameHeight * vantor::kFrameWidth);
  vantor::colorize_reset(scene->colors);
  // Tiles and maps of varied bytes so that every colour number turns up.
  uint32_t seed = 12345;
  for (uint8_t& byte : m->mem.vram) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  m->mem.io[vantor::kLcdc] = kLcdOnBackgroundSprites;
  m->mem.io[vantor::kBgp] = 0xE4;
  m->mem.io[vantor::kObp0] = 0xD2;
  m->mem.io[vantor::kObp1] = 0x1B;
  m->mem.io[vantor::kScx] = 5;
  return scene;
}

constexpr uint8_t kLine = 60;

void draw_line_repeatedly(benchmark::State& state, RenderScene& scene) {
  Machine& m = scene.machine;
  m.mem.io[vantor::kLy] = kLine;
  const vantor::LineWindow window = vantor::lcd_window_line<vantor::SpecifiedRules>(m.mem.io, m.lcd, kLine);
  for (auto _ : state) {
    vantor::render_line<vantor::SpecifiedRules>(scene.colors, m, kLine, window, scene.cache);
    benchmark::DoNotOptimize(m.unsaved.frame_buffer.get());
  }
}

void BM_RenderBackgroundLine(benchmark::State& state) {
  auto scene = scene_machine();
  Machine* m = &scene->machine;
  m->mem.oam.fill(0);
  draw_line_repeatedly(state, *scene);
}

// Background, window, and all forty sprites on the line (no ten-sprite limit),
// with mixed flips, palettes, layers and a custom tile.
void BM_RenderBusiestLine(benchmark::State& state) {
  auto scene = scene_machine();
  Machine* m = &scene->machine;
  m->mem.io[vantor::kLcdc] |= kWindowOn | kTallSprites;
  m->mem.io[vantor::kWx] = 7 + 40;
  for (int entry = 0; entry < kOamEntries; ++entry) {
    uint8_t* sprite = m->mem.oam.data() + entry * 4;
    sprite[0] = static_cast<uint8_t>(kLine + 16 - entry % 16);
    sprite[1] = static_cast<uint8_t>(1 + entry * 4);
    sprite[3] = static_cast<uint8_t>((entry % 8) << 4);
  }
  vantor::set_tile_custom(scene->colors, m->mem.oam[2] & 0xFE, 17);
  draw_line_repeatedly(state, *scene);
}

BENCHMARK(BM_RenderBackgroundLine);
BENCHMARK(BM_RenderBusiestLine);

}  // namespace

BENCHMARK_MAIN();
