#include "tools/scene_report.h"

#include <cstdio>
#include <map>

namespace vantor::cli {

namespace {

// Frames listed for a tile before the rest is only counted.
constexpr size_t kFramesListed = 8;
// Lines of map cells listed before the rest is only counted.
constexpr size_t kCellLinesListed = 16;

std::string scene_name(int index) { return "scene " + std::to_string(index + 1); }

std::string range_text(long first, long last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

std::string checksums_text(const SceneLog& log, const Scene& scene) {
  if (!log.script_active) return "checksum none (no script)";
  std::string text = scene.checksums.size() == 1 ? "checksum " : "checksums ";
  for (size_t index = 0; index < scene.checksums.size(); ++index) {
    text += (index == 0 ? "" : ", ") + checksum_text(scene.checksums[index]);
  }
  return text;
}

std::string scenes_text(const SceneLog& log, const SceneAnalysis& analysis) {
  const std::string frames = std::to_string(analysis.frames) + (analysis.frames == 1 ? " frame" : " frames");
  if (analysis.scenes.empty()) {
    return "Scenes: none in " + frames + " (a scene holds for at least 3 frames with the LCD on)\n";
  }
  std::string text = "Scenes (" + std::to_string(analysis.scenes.size()) + " in " + frames + "):\n";
  for (size_t index = 0; index < analysis.scenes.size(); ++index) {
    const Scene& scene = analysis.scenes[index];
    text += scene_name(static_cast<int>(index)) + ": frames " + frames_text(scene) + ", " + checksums_text(log, scene) +
            ", proposed " + checksum_text(scene.proposed) + "\n";
  }
  return text;
}

std::string kind_text(ElementKind kind) {
  switch (kind) {
    case ElementKind::stable: return "stable";
    case ElementKind::animated: return "animated";
    case ElementKind::streamed: return "streamed";
    case ElementKind::unchanged: break;
  }
  return "unchanged";
}

std::string change_frames_text(const std::vector<ElementChange>& changes) {
  std::string text = changes.size() == 1 ? "changed at frame " : "changed at frames ";
  for (size_t index = 0; index < changes.size() && index < kFramesListed; ++index) {
    text += (index == 0 ? "" : ", ") + std::to_string(changes[index].frame);
  }
  if (changes.size() > kFramesListed) text += ", ... (" + std::to_string(changes.size()) + " changes)";
  return text;
}

bool same_frames(const std::vector<ElementChange>& one, const std::vector<ElementChange>& other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                    [](const ElementChange& a, const ElementChange& b) { return a.frame == b.frame; });
}

// Neighbouring tiles of one kind that changed at the same frames share a line.
std::string tiles_text(const SceneLog& log, const SceneAnalysis& analysis) {
  std::string text = "Tiles:\n";
  TileSet unchanged;
  for (int tile = 0; tile < kTileCount; ++tile) {
    const ElementKind kind = analysis.kinds[tile_element(tile)];
    if (kind == ElementKind::unchanged) {
      unchanged.set(tile);
      continue;
    }
    int last = tile;
    while (last + 1 < kTileCount && analysis.kinds[tile_element(last + 1)] == kind &&
           same_frames(log.changes[tile_element(last + 1)], log.changes[tile_element(tile)])) {
      ++last;
    }
    text += (last == tile ? "tile " : "tiles ") + range_text(tile, last) + ": " + kind_text(kind) + ", " +
            change_frames_text(log.changes[tile_element(tile)]) + "\n";
    tile = last;
  }
  if (unchanged.any()) text += "unchanged: " + describe_tiles(unchanged) + "\n";
  return text;
}

// The map cells scenes are not told by, as runs along their rows.
std::string changing_cells_text(const SceneAnalysis& analysis) {
  std::vector<std::string> lines;
  for (int row = 0; row < kMapCount * kMapWidth; ++row) {
    for (int x = 0; x < kMapWidth; ++x) {
      auto changing = [&](int column) {
        const ElementKind kind = analysis.kinds[map_cell_element(row * kMapWidth + column)];
        return kind == ElementKind::animated || kind == ElementKind::streamed;
      };
      if (!changing(x)) continue;
      int last = x;
      while (last + 1 < kMapWidth && changing(last + 1)) ++last;
      lines.push_back("map " + std::to_string(row / kMapWidth) + " row " + std::to_string(row % kMapWidth) +
                      (last == x ? " column " : " columns ") + range_text(x, last));
      x = last;
    }
  }
  if (lines.empty()) return "";
  std::string text = "map cells that change within scenes:\n";
  for (size_t index = 0; index < lines.size() && index < kCellLinesListed; ++index) text += lines[index] + "\n";
  if (lines.size() > kCellLinesListed) text += "... (" + std::to_string(lines.size()) + " runs of cells)\n";
  return text;
}

std::string separation_text(const SceneAnalysis& analysis) {
  std::string text = "Separation (for init):\n";
  for (const std::string& line : separation_lines(analysis.separation)) text += line + "\n";
  for (const auto& [one, other] : analysis.separation.unseparated) {
    text += "# cannot tell " + scene_name(one) + " from " + scene_name(other) +
            ": they show the same stable tiles and maps, through other LCDC settings\n";
  }
  if (analysis.scenes.size() > 1 && analysis.separation.unseparated.empty()) {
    text += "# every scene has a checksum of its own\n";
  }
  return text;
}

std::string collisions_text(const SceneLog& log, const SceneAnalysis& analysis) {
  std::map<uint32_t, std::vector<int>> scenes_of;
  for (size_t index = 0; index < analysis.scenes.size(); ++index) {
    for (const uint32_t checksum : analysis.scenes[index].checksums)
      scenes_of[checksum].push_back(static_cast<int>(index));
  }
  std::string text = "Collisions:\n";
  bool any = false;
  for (const auto& [checksum, scenes] : scenes_of) {
    if (scenes.size() < 2) continue;
    any = true;
    text += "warning: checksum " + checksum_text(checksum) + " is seen in ";
    for (size_t index = 0; index < scenes.size(); ++index) {
      text += (index == 0                   ? ""
               : index + 1 == scenes.size() ? " and "
                                            : ", ") +
              scene_name(scenes[index]) + " (frames " + frames_text(analysis.scenes[scenes[index]]) + ")";
    }
    text += "\n";
  }
  if (!any) text += log.script_active ? "none\n" : "none (no script)\n";
  return text;
}

std::string coverage_text(const SceneLog& log, const SceneAnalysis& analysis) {
  std::string text = "Coverage:\n";
  for (size_t index = 0; index < analysis.scenes.size(); ++index) {
    const LayerTiles uncoloured = scene_tiles_uncoloured(log, analysis.scenes[index]);
    text += scene_name(static_cast<int>(index)) + ": ";
    if ((uncoloured.background | uncoloured.window | uncoloured.sprites).none()) {
      text += "every tile on screen is coloured\n";
    } else {
      text += "not coloured: " + layer_tiles_text(uncoloured) + "\n";
    }
  }
  return text;
}

}  // namespace

std::string checksum_text(uint32_t checksum) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", checksum);
  return text;
}

std::string frames_text(const Scene& scene) {
  std::string text;
  for (const FrameRange& stretch : scene.stretches) {
    text += (text.empty() ? "" : ", ") + range_text(stretch.first, stretch.last);
  }
  return text;
}

std::vector<std::string> separation_lines(const Separation& separation) {
  std::vector<std::string> lines;
  if (separation.check_every_frame) lines.push_back("checkeveryframe = true");
  for (int first = 0; first < kTileCount; ++first) {
    if (!separation.tiles.test(first)) continue;
    int last = first;
    while (last + 1 < kTileCount && separation.tiles.test(last + 1)) ++last;
    lines.push_back("addtilecrc " + std::to_string(first) + (last > first ? ", " + std::to_string(last) : ""));
    first = last;
  }
  for (const MapRegion& region : separation.regions) {
    lines.push_back("addmapcrc " + std::to_string(region.map) + ", " + std::to_string(region.x0) + ", " +
                    std::to_string(region.y0) + ", " + std::to_string(region.x1) + ", " + std::to_string(region.y1));
  }
  return lines;
}

std::string layer_tiles_text(const LayerTiles& tiles) {
  return "background " + describe_tiles(tiles.background) + "; window " + describe_tiles(tiles.window) + "; sprites " +
         describe_tiles(tiles.sprites);
}

std::string scene_report_text(const SceneLog& log, const SceneAnalysis& analysis) {
  return scenes_text(log, analysis) + tiles_text(log, analysis) + changing_cells_text(analysis) +
         separation_text(analysis) + collisions_text(log, analysis) + coverage_text(log, analysis);
}

}  // namespace vantor::cli
