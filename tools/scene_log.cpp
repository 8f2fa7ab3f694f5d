#include "tools/scene_log.h"

#include <algorithm>
#include <cstring>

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

SceneRecorder::SceneRecorder(const Console& console) : console_(console), lcd_switch_ons_(console.lcd_switch_ons()) {
  console.take_video_snapshot(*snapshot_);
  log_->script_active = console.script_report().active;
  last_vram_ = snapshot_->vram;
  for (int tile = 0; tile < kTileCount; ++tile) log_->start[tile_element(tile)] = picture_of(tile);
  for (int cell = 0; cell < kMapCellCount; ++cell) log_->start[map_cell_element(cell)] = last_vram_[kMapLow + cell];
}

uint32_t SceneRecorder::picture_of(int tile) {
  TileBytes bytes{};
  std::memcpy(bytes.data(), snapshot_->vram.data() + tile * kTileBytes, kTileBytes);
  const auto [found, added] = picture_index_.emplace(bytes, static_cast<uint32_t>(log_->pictures.size()));
  if (added) log_->pictures.push_back(bytes);
  return found->second;
}

FrameFacts SceneRecorder::facts_now() const {
  const VideoSnapshot& snapshot = *snapshot_;
  FrameFacts facts;
  facts.lcdc = snapshot.lcdc;
  facts.lcd_on = (snapshot.lcdc & kLcdcDisplayOn) != 0;
  facts.lcd_switched_on = console_.lcd_switch_ons() != lcd_switch_ons_;
  if (log_->script_active) facts.checksum = vram_crc(snapshot.vram.data(), snapshot.colors);
  visit_tiles_shown(snapshot, [&](const TilePlace& place) {
    facts.shown.of(place.layer).set(place.tile);
    if (colouring_rule(snapshot.colors, place) == ColouringRule::none) facts.uncoloured.of(place.layer).set(place.tile);
  });
  return facts;
}

void SceneRecorder::after_frame() {
  console_.take_video_snapshot(*snapshot_);
  const long frame = static_cast<long>(log_->frames.size());
  const std::array<uint8_t, kVramSize>& vram = snapshot_->vram;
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
  lcd_switch_ons_ = console_.lcd_switch_ons();
}

}  // namespace vantor::cli
