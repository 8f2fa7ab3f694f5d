// Colour rules keyed on what a tile shows rather than on its number: a
// palette, a custom tile or both for every tile whose 16 bytes equal a
// picture, wherever and whenever the game puts that picture. They are found
// through a hash of the bytes, so that looking a tile up costs the same with
// one rule as with a thousand, and the store never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bus/memories.h"

namespace vantor {

// No scene needs more distinct pictures than this: video RAM holds 384.
inline constexpr int kMaxTileDataRules = 1024;
// A rule's value where it gives none (a palette or a custom tile), or a
// tile that no rule matches.
inline constexpr int16_t kNoRule = -1;

using TileBytes = std::array<uint8_t, kTileBytes>;

struct TileDataRule {
  TileBytes data{};
  int16_t palette = kNoRule;  // addtiledatarule
  int16_t custom = kNoRule;   // settiledatatile

  bool operator==(const TileDataRule&) const = default;
};

class TileDataRules {
 public:
  TileDataRules() = default;

  bool empty() const { return count_ == 0; }
  int size() const { return count_; }

  // The rule for the picture, made blank when there is none yet; null when
  // the store is full.
  TileDataRule* rule_for(const TileBytes& data);
  // The index of the rule for the 16 bytes at data, or kNoRule.
  int16_t find(const uint8_t* data) const;
  const TileDataRule& operator[](int16_t index) const { return rules_[static_cast<size_t>(index)]; }
  void clear();

  // The same rules, made in the same order.
  bool operator==(const TileDataRules&) const = default;

 private:
  // At most half full, so that probes stay short.
  static constexpr size_t kSlots = 2 * kMaxTileDataRules;
  static_assert((kSlots & (kSlots - 1)) == 0, "slots are found by masking the hash");
  static size_t first_slot(const uint8_t* data);
  // The slot that holds the picture, or the empty slot where it belongs.
  size_t slot_of(const uint8_t* data) const;

  std::array<TileDataRule, kMaxTileDataRules> rules_{};
  std::array<uint16_t, kSlots> slots_{};  // rule index + 1; 0 for an empty slot
  int count_ = 0;
};

}  // namespace vantor
