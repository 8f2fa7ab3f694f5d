#include "video/tile_data_rules.h"

#include <cstring>

namespace vantor {

namespace {

bool same_picture(const TileBytes& rule, const uint8_t* data) {
  return std::memcmp(rule.data(), data, kTileBytes) == 0;
}

}  // namespace

size_t TileDataRules::first_slot(const uint8_t* data) {
  uint64_t low = 0;
  uint64_t high = 0;
  std::memcpy(&low, data, sizeof low);
  std::memcpy(&high, data + sizeof low, sizeof high);
  // Two multiplications by odd constants mix all 128 bits into the top ones.
  const uint64_t hash = (low ^ (high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
  return static_cast<size_t>(hash >> 32) & (kSlots - 1);
}

size_t TileDataRules::slot_of(const uint8_t* data) const {
  size_t slot = first_slot(data);
  while (slots_[slot] != 0 && !same_picture(rules_[slots_[slot] - 1].data, data)) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

TileDataRule* TileDataRules::rule_for(const TileBytes& data) {
  const size_t slot = slot_of(data.data());
  if (slots_[slot] != 0) return &rules_[slots_[slot] - 1];
  if (count_ == kMaxTileDataRules) return nullptr;
  rules_[static_cast<size_t>(count_)] = {data, kNoRule, kNoRule};
  slots_[slot] = static_cast<uint16_t>(++count_);
  return &rules_[static_cast<size_t>(count_ - 1)];
}

int16_t TileDataRules::find(const uint8_t* data) const {
  if (count_ == 0) return kNoRule;
  return static_cast<int16_t>(slots_[slot_of(data)] - 1);
}

void TileDataRules::clear() {
  if (count_ == 0) return;
  slots_.fill(0);
  count_ = 0;
}

}  // namespace vantor
