// What the scene finder learns from a run, frame end by frame end: every
// change of a tile's pixels or a map cell's tile number, what the picture
// showed and what the running script made of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "system/console.h"
#include "video/tiles_shown.h"
#include "video/video_snapshot.h"

namespace vantor::cli {

// The pieces of video memory a scene is made of: the 384 tiles, then the
// cells of the two maps.
inline constexpr int kSceneElements = kTileCount + kMapCellCount;
inline int tile_element(int tile) { return tile; }
inline int map_cell_element(int cell) { return kTileCount + cell; }
inline bool is_tile_element(int element) { return element < kTileCount; }

// An element's value from a frame end on: a tile's picture (an index into
// SceneLog::pictures) or a map cell's tile number.
struct ElementChange {
  long frame;
  uint32_t value;
};

// The tiles a frame showed, by layer.
struct LayerTiles {
  TileSet background;
  TileSet window;
  TileSet sprites;
  TileSet& of(ScreenLayer layer);
  LayerTiles& operator|=(const LayerTiles& other);
};

struct FrameFacts {
  bool lcd_on = false;
  uint8_t lcdc = 0;
  // The game switched the LCD on during the frame: the moment a script
  // without checkeveryframe looks for a new scene.
  bool lcd_switched_on = false;
  // The scene checksum of the running script's selection at the frame end.
  uint32_t checksum = 0;
  LayerTiles shown;
  // The places shown that no rule of the running script colours.
  LayerTiles uncoloured;
};

struct SceneLog {
  bool script_active = false;
  std::vector<FrameFacts> frames;
  // Each element's value before the first frame, and its changes since.
  std::array<uint32_t, kSceneElements> start{};
  std::array<std::vector<ElementChange>, kSceneElements> changes;
  std::vector<TileBytes> pictures;

  // The element's value at the end of frame (before the first frame for -1).
  uint32_t value_at(int element, long frame) const;
  // The tile data and maps of video memory at the end of frame.
  std::array<uint8_t, kVramSize> vram_at(long frame) const;
};

// Records a run: created once the game is loaded (and a state restored),
// told after every frame, from a video snapshot of the console then.
class SceneRecorder {
 public:
  explicit SceneRecorder(const Console& console);

  void after_frame();
  const SceneLog& log() const { return *log_; }

 private:
  // The index in the log's pictures of the tile's pixels in the snapshot.
  uint32_t picture_of(int tile);
  FrameFacts facts_now() const;

  const Console& console_;
  std::unique_ptr<VideoSnapshot> snapshot_ = std::make_unique<VideoSnapshot>();
  std::unique_ptr<SceneLog> log_ = std::make_unique<SceneLog>();
  // Video memory at the last frame end, to find what changed since.
  std::array<uint8_t, kVramSize> last_vram_{};
  std::map<TileBytes, uint32_t> picture_index_;
  uint32_t lcd_switch_ons_ = 0;
};

}  // namespace vantor::cli
