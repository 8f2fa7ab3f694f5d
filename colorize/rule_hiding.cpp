#include "colorize/rule_hiding.h"

#include <map>

#include "video/color_tables.h"

namespace vantor {

namespace {

constexpr size_t kCells = kScreenColumns * kScreenRows;

bool is_data_rule(RuleKind kind) { return kind == RuleKind::kDataPalette || kind == RuleKind::kDataCustom; }

bool reaches_sprite_tiles(const std::bitset<kRuleReach>& tiles) {
  for (size_t tile = 0; tile < kSpriteTileCount; ++tile) {
    if (tiles[tile]) return true;
  }
  return false;
}

// What the rules of kinds that win over others cover in a whole run,
// wherever they stand in it.
struct WinningKinds {
  std::bitset<kRuleReach> cells;
  std::bitset<kRuleReach> sprite_tiles;
  std::set<int> screen_lines;
  std::set<int> sprite_lines;

  bool whole_screen() const {
    std::bitset<kRuleReach> all;
    for (size_t cell = 0; cell < kCells; ++cell) all.set(cell);
    return (all & ~cells).none();
  }

  // Tiles a palette rule can colour on no sprite: those past 255, and those
  // a sprite rule takes for both palette registers.
  std::bitset<kRuleReach> tiles_without_sprites() const {
    std::bitset<kRuleReach> tiles;
    for (size_t tile = 0; tile < kTileCount; ++tile) {
      const bool sprite_ruled = tile < kSpriteTileCount && sprite_tiles[tile] && sprite_tiles[kSpriteTileCount + tile];
      if (tile >= kSpriteTileCount || sprite_ruled) tiles.set(tile);
    }
    return tiles;
  }
};

WinningKinds winning_kinds(const std::vector<RuleLine>& rules, const std::vector<size_t>& met) {
  WinningKinds winning;
  for (const size_t index : met) {
    const RuleLine& rule = rules[index];
    if (rule.kind == RuleKind::kScreenPalette) {
      winning.cells |= rule.covers;
      winning.screen_lines.insert(rule.line);
    } else if (rule.kind == RuleKind::kSpritePalette) {
      winning.sprite_tiles |= rule.covers;
      winning.sprite_lines.insert(rule.line);
    }
  }
  return winning;
}

// Whether the rule met at position `at` of the run shows nowhere; by_lines
// gets the lines that win over it.
bool hidden_at(const std::vector<RuleLine>& rules, const std::vector<size_t>& met, size_t at,
               const WinningKinds& winning, std::set<int>& by_lines) {
  const RuleLine& rule = rules[met[at]];
  std::bitset<kRuleReach> covered_later;
  std::set<int> lines;
  for (size_t later = at + 1; later < met.size(); ++later) {
    const RuleLine& other = rules[met[later]];
    if (other.kind != rule.kind) continue;
    if (is_data_rule(rule.kind) && other.picture == rule.picture) {
      by_lines.insert(other.line);
      return true;
    }
    if ((other.covers & rule.covers).any()) {
      covered_later |= other.covers;
      lines.insert(other.line);
    }
  }
  const bool palette_rule = rule.kind == RuleKind::kTilePalette || rule.kind == RuleKind::kDataPalette;
  if (palette_rule && winning.whole_screen()) {
    // The screen rules take the background and window; what is left is on
    // sprites: any sprite tile for a data rule, the rule's own for a tile rule.
    const std::bitset<kRuleReach> left_on_sprites =
        rule.kind == RuleKind::kDataPalette ? ~winning.sprite_tiles
                                            : rule.covers & ~covered_later & ~winning.tiles_without_sprites();
    if (left_on_sprites.any()) return false;
    lines.insert(winning.screen_lines.begin(), winning.screen_lines.end());
    if (rule.kind == RuleKind::kDataPalette || reaches_sprite_tiles(rule.covers & ~covered_later)) {
      lines.insert(winning.sprite_lines.begin(), winning.sprite_lines.end());
    }
    by_lines.insert(lines.begin(), lines.end());
    return true;
  }
  if (is_data_rule(rule.kind) || (rule.covers & ~covered_later).any()) return false;
  by_lines.insert(lines.begin(), lines.end());
  return true;
}

}  // namespace

std::vector<HiddenRule> hidden_rules(const std::vector<RuleLine>& rules, const std::vector<std::vector<size_t>>& runs) {
  // For each rule met: whether it was hidden wherever met, and by what.
  std::map<size_t, std::pair<bool, std::set<int>>> verdicts;
  for (const std::vector<size_t>& met : runs) {
    const WinningKinds winning = winning_kinds(rules, met);
    for (size_t at = 0; at < met.size(); ++at) {
      auto& [hidden, by_lines] = verdicts.try_emplace(met[at], true, std::set<int>{}).first->second;
      hidden = hidden_at(rules, met, at, winning, by_lines) && hidden;
    }
  }
  std::vector<HiddenRule> hidden;
  for (const auto& [rule, verdict] : verdicts) {
    if (verdict.first) hidden.push_back({rule, verdict.second});
  }
  return hidden;
}

}  // namespace vantor
