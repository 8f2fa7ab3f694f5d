#include "tools/scene_finder.h"

#include <algorithm>
#include <map>
#include <set>

#include "colorize/script_host.h"

namespace vantor::cli {

namespace {

// A tile or cell that changes this many times within so few frames is
// animated, whatever else changes with it: loading a screen writes each tile
// once or twice. Animations this fast would otherwise string the scene
// changes around them together into one long change.
constexpr size_t kBusyChanges = 4;
constexpr long kBusyFrames = 16;
// Changes this few frames apart belong to one moment of change: games load a
// screen over a few frames, a quarter of its tiles at a time.
constexpr long kChangeGap = 4;
// A scene change changes at least this many tiles and cells, at least this
// many per frame of its length: a score, a cursor or a text being typed
// changes fewer, or more slowly.
constexpr size_t kSceneChangeElements = 16;
constexpr size_t kSceneChangeRate = 2;
// The LCDC bits that choose what the same video memory shows.
constexpr uint8_t kLcdcScreenBits = kLcdcBackgroundMapHigh | kLcdcUnsignedTiles | kLcdcWindowOn | kLcdcWindowMapHigh;

bool busy(const std::vector<ElementChange>& changes) {
  for (size_t first = 0; first + kBusyChanges <= changes.size(); ++first) {
    if (changes[first + kBusyChanges - 1].frame - changes[first].frame < kBusyFrames) return true;
  }
  return false;
}

// A moment of change: the elements that changed in it, with how many times.
struct Moment {
  long first = 0;
  long last = 0;
  std::map<int, int> changes;
};

std::vector<Moment> moments_of(const SceneLog& log, const std::vector<bool>& unsteady) {
  std::vector<std::pair<long, int>> changes;  // frame, element
  for (int element = 0; element < kSceneElements; ++element) {
    if (unsteady[element]) continue;
    for (const ElementChange& change : log.changes[element]) changes.emplace_back(change.frame, element);
  }
  std::sort(changes.begin(), changes.end());
  std::vector<Moment> moments;
  for (const auto& [frame, element] : changes) {
    if (moments.empty() || frame - moments.back().last > kChangeGap) moments.push_back({frame, frame, {}});
    moments.back().last = frame;
    ++moments.back().changes[element];
  }
  return moments;
}

bool is_scene_change(const Moment& moment) {
  const size_t count = moment.changes.size();
  const size_t length = static_cast<size_t>(moment.last - moment.first + 1);
  return count >= kSceneChangeElements && count >= kSceneChangeRate * length;
}

// Marks the elements of a moment that is no scene change as unsteady. Of a
// large but slow one, only those that changed more than once when there are
// any: animations can string the changes of a whole scene together, and a
// real scene change may lie among them.
void mark_unsteady(const Moment& moment, std::vector<bool>& unsteady) {
  bool repeated = false;
  if (moment.changes.size() >= kSceneChangeElements) {
    for (const auto& [element, count] : moment.changes) {
      if (count < 2) continue;
      unsteady[element] = true;
      repeated = true;
    }
  }
  if (repeated) return;
  for (const auto& [element, count] : moment.changes) unsteady[element] = true;
}

// Elements that change outside scene changes. Marking some can leave a
// moment too small to be a scene change, so it is asked again until no
// moment changes its answer.
std::vector<bool> unsteady_elements(const SceneLog& log) {
  std::vector<bool> unsteady(kSceneElements);
  for (int element = 0; element < kSceneElements; ++element) unsteady[element] = busy(log.changes[element]);
  for (bool marked = true; marked;) {
    marked = false;
    for (const Moment& moment : moments_of(log, unsteady)) {
      if (is_scene_change(moment)) continue;
      mark_unsteady(moment, unsteady);
      marked = true;
    }
  }
  return unsteady;
}

bool returns_to_earlier_value(const SceneLog& log, int element) {
  std::set<uint32_t> seen = {log.start[element]};
  for (const ElementChange& change : log.changes[element]) {
    if (!seen.insert(change.value).second) return true;
  }
  return false;
}

ElementKind kind_of(const SceneLog& log, int element, bool unsteady) {
  if (log.changes[element].empty()) return ElementKind::unchanged;
  if (!unsteady) return ElementKind::stable;
  return returns_to_earlier_value(log, element) ? ElementKind::animated : ElementKind::streamed;
}

std::vector<int> stable_elements(const SceneAnalysis& analysis) {
  std::vector<int> stable;
  for (int element = 0; element < kSceneElements; ++element) {
    if (analysis.kinds[element] == ElementKind::stable) stable.push_back(element);
  }
  return stable;
}

uint32_t screen_bits(const SceneLog& log, long frame) {
  return static_cast<uint32_t>(log.frames[frame].lcdc & kLcdcScreenBits);
}

// Stretches of frames with the LCD on and the same LCDC screen bits in
// which no stable element changes, kSceneSettleFrames long at least.
std::vector<FrameRange> stretches_of(const SceneLog& log, const std::vector<int>& stable) {
  const long frames = static_cast<long>(log.frames.size());
  std::vector<bool> stable_change(log.frames.size());
  for (const int element : stable) {
    for (const ElementChange& change : log.changes[element]) stable_change[change.frame] = true;
  }
  std::vector<FrameRange> stretches;
  for (long frame = 0; frame < frames; ++frame) {
    if (!log.frames[frame].lcd_on) continue;
    const long first = frame;
    while (frame + 1 < frames && log.frames[frame + 1].lcd_on && !stable_change[frame + 1] &&
           screen_bits(log, frame + 1) == screen_bits(log, first)) {
      ++frame;
    }
    if (frame - first + 1 >= kSceneSettleFrames) stretches.push_back({first, frame});
  }
  return stretches;
}

long sample_frame_of(const Scene& scene) {
  const FrameRange longest = *std::max_element(scene.stretches.begin(), scene.stretches.end(),
                                               [](auto a, auto b) { return a.last - a.first < b.last - b.first; });
  // With checkeveryframe the section runs at the end of the stretch's
  // kSceneSettleFrames-th frame, so the frame after it is the first drawn in
  // the section's colours.
  const long settled = longest.first + kSceneSettleFrames;
  return std::min(longest.last, std::max(settled, (longest.first + longest.last) / 2));
}

void note_script_facts(const SceneLog& log, Scene& scene) {
  for (const FrameRange& stretch : scene.stretches) {
    if (!log.frames[stretch.first].lcd_switched_on) scene.entered_with_lcd_on = true;
    if (!log.script_active) continue;
    for (long frame = stretch.first; frame <= stretch.last; ++frame) {
      const uint32_t checksum = log.frames[frame].checksum;
      if (std::find(scene.checksums.begin(), scene.checksums.end(), checksum) == scene.checksums.end()) {
        scene.checksums.push_back(checksum);
      }
    }
  }
}

// The elements' values of each scene as it began, by element: the stable
// ones hold them throughout.
using SceneValues = std::vector<std::vector<uint32_t>>;

// Groups the stretches into scenes by what they show: their LCDC screen
// bits and the values of the stable elements.
void group_scenes(const SceneLog& log, const std::vector<int>& stable, SceneAnalysis& analysis, SceneValues& values) {
  std::map<std::vector<uint32_t>, size_t> scene_of;
  for (const FrameRange& stretch : stretches_of(log, stable)) {
    std::vector<uint32_t> key = {screen_bits(log, stretch.first)};
    for (const int element : stable) key.push_back(log.value_at(element, stretch.first));
    const auto [found, added] = scene_of.emplace(key, analysis.scenes.size());
    if (added) {
      analysis.scenes.emplace_back();
      values.emplace_back(kSceneElements);
      for (int element = 0; element < kSceneElements; ++element) {
        values.back()[element] = log.value_at(element, stretch.first);
      }
    }
    analysis.scenes[found->second].stretches.push_back(stretch);
  }
  for (Scene& scene : analysis.scenes) {
    scene.sample_frame = sample_frame_of(scene);
    note_script_facts(log, scene);
  }
}

using ScenePair = std::pair<int, int>;

class Separator {
 public:
  Separator(const SceneLog& log, const SceneAnalysis& analysis, const SceneValues& values)
      : log_(log), analysis_(analysis), values_(values), stable_(stable_elements(analysis)) {
    const int count = static_cast<int>(analysis.scenes.size());
    for (int one = 0; one < count; ++one) {
      for (int other = one + 1; other < count; ++other) remaining_.emplace_back(one, other);
      note_pictures_shown(one);
    }
  }

  Separation separate() {
    choose_tiles();
    choose_map_regions();
    if (analysis_.scenes.size() == 1) choose_a_tile_for_the_only_scene();
    separation_.unseparated = remaining_;
    separation_.check_every_frame = std::any_of(analysis_.scenes.begin(), analysis_.scenes.end(),
                                                [](const Scene& s) { return s.entered_with_lcd_on; });
    return separation_;
  }

 private:
  bool tells_apart(int element, const ScenePair& pair) const {
    return values_[pair.first][element] != values_[pair.second][element];
  }

  size_t pairs_told_apart(int element) const {
    return static_cast<size_t>(std::count_if(remaining_.begin(), remaining_.end(),
                                             [&](const ScenePair& pair) { return tells_apart(element, pair); }));
  }

  void drop_pairs_told_apart(const std::vector<int>& elements) {
    std::erase_if(remaining_, [&](const ScenePair& pair) {
      return std::any_of(elements.begin(), elements.end(), [&](int element) { return tells_apart(element, pair); });
    });
  }

  bool blank(int scene, int tile) const {
    const TileBytes& picture = log_.pictures[values_[scene][tile_element(tile)]];
    return std::all_of(picture.begin(), picture.end(), [](uint8_t byte) { return byte == 0; });
  }

  void note_pictures_shown(int scene) {
    const LayerTiles shown = scene_tiles_shown(log_, analysis_.scenes[scene]);
    const TileSet on_screen = shown.background | shown.window | shown.sprites;
    for (int tile = 0; tile < kTileCount; ++tile) {
      if (on_screen.test(tile) && !blank(scene, tile)) ++pictures_shown_[tile];
    }
  }

  // The element of the kind that tells the most remaining pairs apart; among
  // equals, a tile that shows a picture on screen in more scenes, since such
  // a tile is the least likely to be left over from another screen; then the
  // lowest. -1 when none tells any pair apart.
  int best_element(bool tiles) const {
    int best = -1;
    std::pair<size_t, int> best_score = {0, 0};
    for (const int element : stable_) {
      if (is_tile_element(element) != tiles) continue;
      const std::pair<size_t, int> score = {pairs_told_apart(element), tiles ? pictures_shown_[element] : 0};
      if (score.first > 0 && score > best_score) {
        best = element;
        best_score = score;
      }
    }
    return best;
  }

  // Greedily, the tile that tells the most scenes apart that are still
  // alike, until no tile helps.
  void choose_tiles() {
    for (int tile; !remaining_.empty() && (tile = best_element(true)) >= 0;) {
      separation_.tiles.set(tile);
      drop_pairs_told_apart({tile});
    }
  }

  bool stable_cell(int map, int x, int y) const {
    if (x < 0 || x >= kMapWidth) return false;
    return analysis_.kinds[map_cell_element(map * kMapCells + y * kMapWidth + x)] == ElementKind::stable;
  }

  // Then map cells, each widened along its row over the stable cells beside
  // it: a whole line of text or picture, rather than the one cell that
  // happens to differ in the scenes of this run.
  void choose_map_regions() {
    for (int element; !remaining_.empty() && (element = best_element(false)) >= 0;) {
      const int cell = element - kTileCount;
      const int map = cell / kMapCells;
      const int y = cell % kMapCells / kMapWidth;
      int x0 = cell % kMapWidth;
      int x1 = x0;
      while (stable_cell(map, x0 - 1, y)) --x0;
      while (stable_cell(map, x1 + 1, y)) ++x1;
      std::vector<int> cells;
      for (int x = x0; x <= x1; ++x) cells.push_back(map_cell_element(map * kMapCells + y * kMapWidth + x));
      separation_.regions.push_back({map, x0, y, x1, y});
      drop_pairs_told_apart(cells);
    }
  }

  // One scene needs nothing told apart, but a checksum of nothing is 0,
  // which a reload never runs: the first tile that shows a picture and
  // changes at scene changes only, or never.
  void choose_a_tile_for_the_only_scene() {
    if (separation_.tiles.any() || !separation_.regions.empty()) return;
    for (int tile = 0; tile < kTileCount; ++tile) {
      const ElementKind kind = analysis_.kinds[tile_element(tile)];
      if ((kind == ElementKind::stable || kind == ElementKind::unchanged) && pictures_shown_[tile] > 0) {
        separation_.tiles.set(tile);
        return;
      }
    }
  }

  const SceneLog& log_;
  const SceneAnalysis& analysis_;
  const SceneValues& values_;
  const std::vector<int> stable_;
  // In how many scenes each tile shows a picture that is not blank.
  std::array<int, kTileCount> pictures_shown_{};
  std::vector<ScenePair> remaining_;
  Separation separation_;
};

void note_proposed_checksums(const SceneLog& log, SceneAnalysis& analysis) {
  const std::unique_ptr<ColorTables> tables = selection_tables(analysis.separation);
  for (Scene& scene : analysis.scenes) scene.proposed = vram_crc(log.vram_at(scene.sample_frame).data(), *tables);
}

template <typename Take>
LayerTiles union_over(const Scene& scene, long skip, Take take) {
  LayerTiles tiles;
  for (const FrameRange& stretch : scene.stretches) {
    for (long frame = std::min(stretch.first + skip, stretch.last); frame <= stretch.last; ++frame)
      tiles |= take(frame);
  }
  return tiles;
}

}  // namespace

std::unique_ptr<SceneAnalysis> find_scenes(const SceneLog& log) {
  auto analysis = std::make_unique<SceneAnalysis>();
  analysis->frames = static_cast<long>(log.frames.size());
  const std::vector<bool> unsteady = unsteady_elements(log);
  for (int element = 0; element < kSceneElements; ++element) {
    analysis->kinds[element] = kind_of(log, element, unsteady[element]);
  }
  SceneValues values;
  group_scenes(log, stable_elements(*analysis), *analysis, values);
  analysis->separation = Separator(log, *analysis, values).separate();
  note_proposed_checksums(log, *analysis);
  return analysis;
}

std::unique_ptr<ColorTables> selection_tables(const Separation& separation) {
  auto tables = std::make_unique<ColorTables>();
  for (int tile = 0; tile < kTileCount; ++tile) {
    if (separation.tiles.test(tile)) select_crc_tile(*tables, tile);
  }
  for (const MapRegion& region : separation.regions) {
    for (int y = region.y0; y <= region.y1; ++y) {
      for (int x = region.x0; x <= region.x1; ++x)
        select_crc_map_cell(*tables, region.map * kMapCells + y * kMapWidth + x);
    }
  }
  return tables;
}

LayerTiles scene_tiles_shown(const SceneLog& log, const Scene& scene) {
  return union_over(scene, 0, [&log](long frame) { return log.frames[frame].shown; });
}

LayerTiles scene_tiles_uncoloured(const SceneLog& log, const Scene& scene) {
  return union_over(scene, kSceneSettleFrames - 1, [&log](long frame) { return log.frames[frame].uncoloured; });
}

}  // namespace vantor::cli
