// Which colour rules of a script never show, because in every run that
// meets them other rules win wherever they colour: a later line of the same
// kind, or a kind that wins over theirs (a screen rule on the background
// and window, a sprite rule on sprites). For the script checker.
#pragma once

#include <bitset>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "video/tile_data_rules.h"

namespace vantor {

enum class RuleKind { kTilePalette, kTileCustom, kDataPalette, kDataCustom, kSpritePalette, kScreenPalette };

// Sprite tiles of OBP0, then of OBP1; the largest of the sets a rule covers.
inline constexpr size_t kRuleReach = 512;

struct RuleLine {
  RuleKind kind;
  std::string command;
  int line = 0;  // from 0
  int column = 0;
  // What it colours: tiles 0-383 for tile-number rules, 256 x register +
  // tile for sprite rules, cells row by row for screen rules; nothing for
  // data rules, which colour every tile showing their picture.
  std::bitset<kRuleReach> covers;
  TileBytes picture{};
};

struct HiddenRule {
  size_t rule;             // index into the rules
  std::set<int> by_lines;  // the lines that win over it, from 0
};

// The rules hidden in every run that meets them. Each run lists the rules
// it meets, in order, as indices into rules.
std::vector<HiddenRule> hidden_rules(const std::vector<RuleLine>& rules, const std::vector<std::vector<size_t>>& runs);

}  // namespace vantor
