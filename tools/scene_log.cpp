#include "tools/scene_log.h"

#include <algorithm>
#include <cstring>

#include "system/game_boy.h"
#include "video/colouring_rule.h"

namespace vantor::cli {

TileSet& LayerTiles::of(ScreenLayer layer) {
  switch (layer) {
    case ScreenLayer::window: return window;
    case ScreenLayer::sprite: return sprites;
    case ScreenLayer::background: break;
  }
  return background;
}

LayerTiles& LayerTiles::operator|=(const LayerTiles& other) {
  background |= other.background;
  window |= other.window;
  sprites |= other.sprites;
  return *this;
}

uint32_t SceneLog::value_at(int element, long frame) const {
  const std::vector<ElementChange>& list = changes[element];
  const auto after = std::upper_bound(list.begin(), list.end(), frame,
                                      [](long wanted, const ElementChange& change) { return wanted < change.frame; });
  return after == list.begin() ? start[element] : std::prev(after)->value;
}

std::array<uint8_t, kVramSize> SceneLog::vram_at(long frame) const {
  std::array<uint8_t, kVramSize> vram{};
  for (int tile = 0; tile < kTileCount; ++tile) {
    const TileBytes& picture = pictures[value_at(tile_element(tile), frame)];
    std::copy(picture.begin(), picture.end(), vram.begin() + tile * kTileBytes);
  }
  for (int cell = 0; cell < kMapCellCount; ++cell) {
    vram[kMapLow + cell] = static_cast<uint8_t>(value_at(map_cell_element(cell), frame));
  }
  return vram;
}

SceneRecorder::SceneRecorder(GameBoy& game_boy) : game_boy_(game_boy), last_vram_(game_boy.machine.mem.vram) {
  log_->script_active = game_boy.script.script_active != 0;
  for (int tile = 0; tile < kTileCount; ++tile) log_->start[tile_element(tile)] = picture_of(tile);
  for (int cell = 0; cell < kMapCellCount; ++cell) log_->start[map_cell_element(cell)] = last_vram_[kMapLow + cell];
  game_boy.machine.hooks = this;
}

SceneRecorder::~SceneRecorder() { game_boy_.machine.hooks = &game_boy_; }

uint32_t SceneRecorder::picture_of(int tile) {
  TileBytes bytes{};
  std::memcpy(bytes.data(), game_boy_.machine.mem.vram.data() + tile * kTileBytes, kTileBytes);
  const auto [found, added] = picture_index_.emplace(bytes, static_cast<uint32_t>(log_->pictures.size()));
  if (added) log_->pictures.push_back(bytes);
  return found->second;
}

FrameFacts SceneRecorder::facts_now() const {
  const Machine& machine = game_boy_.machine;
  FrameFacts facts;
  facts.lcdc = machine.mem.io[kLcdc];
  facts.lcd_on = (facts.lcdc & kLcdcDisplayOn) != 0;
  facts.lcd_switched_on = switched_on_;
  if (log_->script_active) facts.checksum = vram_crc(machine, game_boy_.colors);
  visit_tiles_shown(machine, [&](const TilePlace& place) {
    facts.shown.of(place.layer).set(place.tile);
    if (colouring_rule(game_boy_.colors, place) == ColouringRule::none)
      facts.uncoloured.of(place.layer).set(place.tile);
  });
  return facts;
}

void SceneRecorder::after_frame() {
  const long frame = static_cast<long>(log_->frames.size());
  const std::array<uint8_t, kVramSize>& vram = game_boy_.machine.mem.vram;
  for (int tile = 0; tile < kTileCount; ++tile) {
    const size_t offset = static_cast<size_t>(tile) * kTileBytes;
    if (std::memcmp(vram.data() + offset, last_vram_.data() + offset, kTileBytes) == 0) continue;
    log_->changes[tile_element(tile)].push_back({frame, picture_of(tile)});
  }
  for (int cell = 0; cell < kMapCellCount; ++cell) {
    if (vram[kMapLow + cell] == last_vram_[kMapLow + cell]) continue;
    log_->changes[map_cell_element(cell)].push_back({frame, vram[kMapLow + cell]});
  }
  last_vram_ = vram;
  log_->frames.push_back(facts_now());
  switched_on_ = false;
}

void SceneRecorder::render_line(Machine& machine) { game_boy_.render_line(machine); }

void SceneRecorder::scene_check(Machine& machine) {
  switched_on_ = true;
  game_boy_.scene_check(machine);
}

void SceneRecorder::sound_write(Machine& machine, uint8_t offset, uint8_t value) {
  game_boy_.sound_write(machine, offset, value);
}

void SceneRecorder::sound_counters_changed(Machine& machine) { game_boy_.sound_counters_changed(machine); }

}  // namespace vantor::cli
