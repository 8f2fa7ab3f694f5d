// What the Video Memory window costs. On the emulation thread, only the
// snapshot handed over after a drawn frame, once the window has taken the
// one before; on the user-interface thread, drawing the tiles and the two
// maps from one, twenty times a second at most.
#include <benchmark/benchmark.h>

#include <memory>

#include "frontend/picture/video_snapshot_feed.h"
#include "frontend/picture/vram_views.h"
#include "system/console.h"

namespace {

void BM_SnapshotAfterFrame(benchmark::State& state) {
  vantor::VideoSnapshotFeed feed;
  feed.SetWanted(true);
  vantor::Console console;
  for (auto _ : state) {
    feed.FrameDone(console);
    benchmark::DoNotOptimize(feed.TakeNewest());
  }
}
BENCHMARK(BM_SnapshotAfterFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawTilesAndMaps(benchmark::State& state) {
  auto snapshot = std::make_unique<vantor::VideoSnapshot>();
  vantor::colorize_reset(snapshot->colors);
  vantor::RgbImage tiles(16 * 25, 24 * 25);
  for (auto _ : state) {
    for (int tile = 0; tile < vantor::kTileCount; ++tile) {
      vantor::DrawTile(*snapshot, tile, tiles, tile % 16 * 25, tile / 16 * 25, 3);
    }
    benchmark::DoNotOptimize(vantor::DrawTileMap(*snapshot, vantor::TileMap::background));
    benchmark::DoNotOptimize(vantor::DrawTileMap(*snapshot, vantor::TileMap::window));
  }
}
BENCHMARK(BM_DrawTilesAndMaps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
