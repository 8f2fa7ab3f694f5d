// The scene finder: from the log of a run, the distinct screens the game
// showed, what each tile and map cell did, and a scene checksum selection
// that gives each screen a checksum of its own.
//
// A scene change is a moment when many tiles and map cells change at once,
// as when a game loads a new screen. A tile or cell that changes only at such
// moments is stable; one that also changes at other times (water that moves,
// a score, letters of a text box) is not, and scenes are told apart by their
// stable tiles and cells alone. A scene is then a stretch of at least
// kSceneSettleFrames frames with the LCD on in which no stable tile or cell
// changes; stretches that show the same stable tiles and cells through the
// same LCDC settings are the same scene.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tools/scene_log.h"

namespace vantor::cli {

enum class ElementKind {
  unchanged,
  stable,    // changes only at scene changes
  animated,  // changes at other times too, going back to pictures it showed before
  streamed,  // changes at other times too, each time to something new
};

struct FrameRange {
  long first;
  long last;
};

struct Scene {
  std::vector<FrameRange> stretches;
  // A frame that shows the scene settled, away from the fades at its ends:
  // the middle of its longest stretch, once it is drawn in the colours of a
  // section that checkeveryframe found (its last frame when it is shorter).
  long sample_frame = 0;
  // The running script's checksums at the scene's frames, in the order seen.
  std::vector<uint32_t> checksums;
  // The checksum under the proposed selection.
  uint32_t proposed = 0;
  // A stretch began without the LCD switched on: only checkeveryframe finds it.
  bool entered_with_lcd_on = false;
};

// A rectangle of one background map, as addmapcrc takes it.
struct MapRegion {
  int map;
  int x0;
  int y0;
  int x1;
  int y1;
};

struct Separation {
  TileSet tiles;
  std::vector<MapRegion> regions;
  // Pairs of scenes (indices into SceneAnalysis::scenes) that no stable
  // tile or cell tells apart.
  std::vector<std::pair<int, int>> unseparated;
  bool check_every_frame = false;
};

struct SceneAnalysis {
  long frames = 0;
  std::array<ElementKind, kSceneElements> kinds{};
  std::vector<Scene> scenes;
  Separation separation;
};

std::unique_ptr<SceneAnalysis> find_scenes(const SceneLog& log);

// Colour tables whose checksum selection is the separation's.
std::unique_ptr<ColorTables> selection_tables(const Separation& separation);

// What the scene showed over its frames, and what no rule of the script
// coloured once its section had had time to run.
LayerTiles scene_tiles_shown(const SceneLog& log, const Scene& scene);
LayerTiles scene_tiles_uncoloured(const SceneLog& log, const Scene& scene);

}  // namespace vantor::cli
