#include "colorize/script_arguments.h"

#include <algorithm>

#include "colorize/commands.h"
#include "video/color_tables.h"

namespace vantor {

namespace {

constexpr uint32_t kPlusTileOffset = 128;

bool is_number(const Argument& argument) { return argument.size() == 1 && argument[0]->kind == TokenKind::Number; }

// The tiles from one to other, either order; for settile with a custom
// tile number, only those whose custom tile lies within the store.
std::bitset<kRuleReach> tile_span(uint32_t one, uint32_t other) {
  std::bitset<kRuleReach> tiles;
  for (uint32_t tile = std::min(one, other); tile <= std::max(one, other) && tile < kRuleReach; ++tile) tiles.set(tile);
  return tiles;
}

// addtilerule and settile: "tile, value" or "first, last, value".
std::optional<std::bitset<kRuleReach>> numbered_tiles(const std::vector<Argument>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const auto first = tile_argument(arguments[0]);
  const auto second = tile_argument(arguments[1]);
  if (!first || !second) return std::nullopt;
  return arguments.size() == 2 ? tile_span(first->first, first->first) : tile_span(first->first, second->first);
}

// settile gives tiles whose custom tile would lie past the store nothing.
std::optional<std::bitset<kRuleReach>> custom_tiles_given(const std::vector<Argument>& arguments) {
  std::optional<std::bitset<kRuleReach>> tiles = numbered_tiles(arguments);
  if (!tiles || arguments.size() < 3 || !is_number(arguments[2])) return tiles;
  const uint32_t first_custom = arguments[2][0]->value;
  const auto first = tile_argument(arguments[0]);
  const auto second = tile_argument(arguments[1]);
  const uint32_t start = std::min(first->first, second->first);
  for (uint32_t tile = start; tile < kRuleReach; ++tile) {
    if (first_custom + (tile - start) >= kCustomTileCount) tiles->reset(tile);
  }
  return tiles;
}

// "tile, p", "tile, tile2, p", with "obp0" or "obp1" after either.
std::optional<std::bitset<kRuleReach>> sprite_tiles(const std::vector<Argument>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  const Argument& last = arguments.back();
  const bool one_register = last.size() == 1 && last[0]->kind == TokenKind::Identifier;
  const size_t numbers = arguments.size() - (one_register ? 1 : 0);
  const auto first = tile_argument(arguments[0]);
  const auto second = numbers == 3 ? tile_argument(arguments[1]) : first;
  if (!first || !second || (numbers != 2 && numbers != 3)) return std::nullopt;
  const std::bitset<kRuleReach> tiles = tile_span(first->first, second->first);
  if (!one_register) return tiles | (tiles << kSpriteTileCount);
  return last[0]->text == "obp1" ? tiles << kSpriteTileCount : tiles;
}

// "x0, y0, x1, y1, p": the cells of the rectangle.
std::optional<std::bitset<kRuleReach>> screen_cells(const std::vector<Argument>& arguments) {
  if (arguments.size() != 5 || !std::all_of(arguments.begin(), arguments.end(), is_number)) return std::nullopt;
  const auto value = [&arguments](size_t index) { return arguments[index][0]->value; };
  std::bitset<kRuleReach> cells;
  for (uint32_t row = std::min(value(1), value(3)); row <= std::max(value(1), value(3)); ++row) {
    for (uint32_t column = std::min(value(0), value(2)); column <= std::max(value(0), value(2)); ++column) {
      cells.set(row * kScreenColumns + column);
    }
  }
  return cells;
}

// "[L] data, value": the picture.
std::optional<TileBytes> picture(const std::vector<Argument>& arguments) {
  if (arguments.empty() || arguments[0].empty()) return std::nullopt;
  const Argument& data = arguments[0];
  const bool pixel_form = data.size() == 2 && data[0]->kind == TokenKind::Identifier;
  const Token* text = data.back();
  if (text->kind != TokenKind::String) return std::nullopt;
  return tile_data_of(text->text, pixel_form);
}

}  // namespace

std::vector<Argument> split_arguments(const std::vector<Token>& tokens, size_t from) {
  std::vector<Argument> arguments(1);
  int depth = 0;
  for (size_t index = from; index < tokens.size(); ++index) {
    const Token& token = tokens[index];
    if (token.kind == TokenKind::LeftParen) ++depth;
    if (token.kind == TokenKind::RightParen) --depth;
    if (token.kind == TokenKind::Comma && depth == 0) {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(&token);
    }
  }
  return arguments;
}

std::optional<std::pair<uint32_t, const Token*>> tile_argument(const Argument& argument) {
  size_t at = 0;
  uint32_t offset = 0;
  if (at < argument.size() && argument[at]->kind == TokenKind::Plus) {
    offset = kPlusTileOffset;
    ++at;
  }
  if (at >= argument.size() || argument[at]->kind != TokenKind::Number) return std::nullopt;
  return std::make_pair(offset + argument[at]->value, argument[at]);
}

std::optional<RuleLine> rule_line_of(const Token& command, const std::string& name,
                                     const std::vector<Argument>& arguments) {
  RuleLine rule{RuleKind::kTilePalette, name, command.line, command.column, {}, {}};
  std::optional<std::bitset<kRuleReach>> covers;
  if (name == "addtilerule") {
    covers = numbered_tiles(arguments);
  } else if (name == "settile") {
    rule.kind = RuleKind::kTileCustom;
    covers = custom_tiles_given(arguments);
  } else if (name == "addspriterule") {
    rule.kind = RuleKind::kSpritePalette;
    covers = sprite_tiles(arguments);
  } else if (name == "addscreenrule") {
    rule.kind = RuleKind::kScreenPalette;
    covers = screen_cells(arguments);
  } else if (name == "addtiledatarule" || name == "settiledatatile") {
    rule.kind = name == "addtiledatarule" ? RuleKind::kDataPalette : RuleKind::kDataCustom;
    const std::optional<TileBytes> data = picture(arguments);
    if (!data) return std::nullopt;
    rule.picture = *data;
    return rule;
  }
  if (!covers) return std::nullopt;
  rule.covers = *covers;
  return rule;
}

}  // namespace vantor
