#include "colorize/commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

namespace {

using TileBytes = std::array<uint8_t, 16>;

constexpr uint32_t kPlusTileOffset = 128;  // "+n" counts tiles from 0x8800
// "invalid tile number (0 < t < 384)": the limit as the tables have it.
std::string out_of_range(const std::string& what, const char* letter, int limit) {
  return "invalid " + what + " (0 < " + letter + " < " + std::to_string(limit) + ")";
}
const std::string kInvalidTile = out_of_range("tile number", "t", kTileCount);
const std::string kInvalidPalette = out_of_range("palette number", "p", kPaletteCount);
const std::string kInvalidCustomTile = out_of_range("custom tile number", "ct", kCustomTileCount);
const std::string kInvalidMap = out_of_range("map number", "m", kMapCount);
const std::string kInvalidMapColumn = out_of_range("map column", "x", kMapWidth);
const std::string kInvalidMapRow = out_of_range("map row", "y", kMapWidth);
constexpr const char* kIncompleteTileData = "incomplete hex tile data";
constexpr const char* kInvalidTileData = "invalid in tile data";

bool next_is(const Lexer& lexer, TokenKind kind) { return lexer.lookahead().kind == kind; }

// An optional comma: true, and consumed, when the look-ahead is one.
bool take_comma(Lexer& lexer) {
  if (!next_is(lexer, TokenKind::Comma)) return false;
  lexer.next_token();
  return true;
}

bool expect_comma(Lexer& lexer) { return lexer.expect_token(TokenKind::Comma) != nullptr; }

std::optional<uint32_t> parse_number_below(Lexer& lexer, uint32_t limit, const std::string& error) {
  const Token* number = lexer.expect_token(TokenKind::Number);
  if (number == nullptr) return std::nullopt;
  if (number->value >= limit) {
    lexer.report_error_at(*number, error);
    return std::nullopt;
  }
  return number->value;
}

std::optional<uint32_t> parse_tile(Lexer& lexer) {
  uint64_t offset = 0;
  if (next_is(lexer, TokenKind::Plus)) {
    lexer.next_token();
    offset = kPlusTileOffset;
  }
  const Token* number = lexer.expect_token(TokenKind::Number);
  if (number == nullptr) return std::nullopt;
  const uint64_t tile = offset + number->value;
  if (tile >= kTileCount) {
    lexer.report_error_at(*number, kInvalidTile);
    return std::nullopt;
  }
  return static_cast<uint32_t>(tile);
}

std::optional<uint32_t> parse_rgb(Lexer& lexer) {
  if (lexer.expect_token(TokenKind::LeftParen) == nullptr) return std::nullopt;
  uint32_t color = 0;
  for (int component = 0; component < 3; ++component) {
    if (component > 0 && !expect_comma(lexer)) return std::nullopt;
    const Token* number = lexer.expect_token(TokenKind::Number);
    if (number == nullptr) return std::nullopt;
    color = (color << 8) | (number->value & 0xFF);
  }
  if (lexer.expect_token(TokenKind::RightParen) == nullptr) return std::nullopt;
  return color;
}

// rgb(r, g, b), or a number written 0xBBGGRR; the result is 0xRRGGBB.
std::optional<uint32_t> parse_color(Lexer& lexer) {
  if (next_is(lexer, TokenKind::Identifier)) {
    const Token name = lexer.next_token();
    if (name.text == "rgb") return parse_rgb(lexer);
    lexer.report_error_at(name, "only RGB can be used here");
    return std::nullopt;
  }
  const Token* number = lexer.expect_token(TokenKind::Number);
  if (number == nullptr) return std::nullopt;
  const uint32_t bgr = number->value;
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

std::optional<uint32_t> parse_bool(Lexer& lexer) {
  if (next_is(lexer, TokenKind::Number)) return lexer.next_token().value;
  const Token* name = lexer.expect_token(TokenKind::Identifier);
  if (name == nullptr) return std::nullopt;
  if (name->text == "true") return 1;
  if (name->text == "false") return 0;
  lexer.report_error_at(*name, "only true or false can be used here");
  return std::nullopt;
}

// Two tile numbers in either order, both included; also the columns or rows
// of a map rectangle.
struct TileRange {
  uint32_t first;
  uint32_t last;
};

TileRange tile_range(uint32_t one, uint32_t other) { return {std::min(one, other), std::max(one, other)}; }

// Reads count digits of base from text, blanks allowed before each; null, or
// the error to report at the string.
const char* read_tile_digits(const std::string& text, int base, size_t count, std::vector<int>& digits) {
  size_t index = 0;
  while (digits.size() < count) {
    if (index == text.size()) return kIncompleteTileData;
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t')) ++index;
    const int digit = index < text.size() ? digit_value(text[index], base) : -1;
    if (digit < 0) return kInvalidTileData;
    digits.push_back(digit);
    ++index;
  }
  return nullptr;
}

// 32 hex digits, two per byte, high digit first, in video-RAM tile order.
const char* decode_hex_tile(const std::string& text, TileBytes& bytes) {
  std::vector<int> digits;
  if (const char* error = read_tile_digits(text, 16, 2 * bytes.size(), digits)) return error;
  for (size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<uint8_t>((digits[2 * index] << 4) | digits[2 * index + 1]);
  }
  return nullptr;
}

// 64 colour numbers 0-3, rows from the top, pixels from the left; bit 0 of
// each goes into the row's first byte and bit 1 into its second, leftmost
// pixel in bit 7.
const char* decode_pixel_tile(const std::string& text, TileBytes& bytes) {
  std::vector<int> digits;
  if (const char* error = read_tile_digits(text, 4, 64, digits)) return error;
  bytes.fill(0);
  for (size_t pixel = 0; pixel < digits.size(); ++pixel) {
    const size_t row = pixel / 8;
    const int bit = 7 - static_cast<int>(pixel % 8);
    bytes[2 * row] |= static_cast<uint8_t>((digits[pixel] & 1) << bit);
    bytes[2 * row + 1] |= static_cast<uint8_t>(((digits[pixel] >> 1) & 1) << bit);
  }
  return nullptr;
}

void add_tile_crc(Lexer& lexer, ColorTables& tables) {
  const std::optional<uint32_t> first = parse_tile(lexer);
  if (!first) return;
  std::optional<uint32_t> last = first;
  if (take_comma(lexer)) last = parse_tile(lexer);
  if (!last) return;
  const TileRange range = tile_range(*first, *last);
  for (uint32_t tile = range.first; tile <= range.last; ++tile) select_crc_tile(tables, static_cast<int>(tile));
}

// "m, x0, y0, x1, y1": a rectangle of one background map, its corners in
// either order, both included.
struct MapRectangle {
  uint32_t map;
  TileRange columns;
  TileRange rows;
};

std::optional<MapRectangle> parse_map_rectangle(Lexer& lexer) {
  const std::optional<uint32_t> map = parse_number_below(lexer, kMapCount, kInvalidMap);
  if (!map) return std::nullopt;
  std::array<uint32_t, 4> corners{};  // x0, y0, x1, y1
  for (size_t index = 0; index < corners.size(); ++index) {
    if (!expect_comma(lexer)) return std::nullopt;
    const std::optional<uint32_t> coordinate =
        parse_number_below(lexer, kMapWidth, index % 2 == 0 ? kInvalidMapColumn : kInvalidMapRow);
    if (!coordinate) return std::nullopt;
    corners[index] = *coordinate;
  }
  return MapRectangle{*map, tile_range(corners[0], corners[2]), tile_range(corners[1], corners[3])};
}

void add_map_crc(Lexer& lexer, ColorTables& tables) {
  const std::optional<MapRectangle> rectangle = parse_map_rectangle(lexer);
  if (!rectangle) return;
  for (uint32_t row = rectangle->rows.first; row <= rectangle->rows.last; ++row) {
    for (uint32_t column = rectangle->columns.first; column <= rectangle->columns.last; ++column) {
      select_crc_map_cell(tables, static_cast<int>(rectangle->map * kMapCells + row * kMapWidth + column));
    }
  }
}

void set_palette(Lexer& lexer, ColorTables& tables) {
  const std::optional<uint32_t> palette = parse_number_below(lexer, kPaletteCount, kInvalidPalette);
  if (!palette) return;
  Palette colors{};
  for (uint32_t& color : colors) {
    if (!expect_comma(lexer)) return;
    const std::optional<uint32_t> parsed = parse_color(lexer);
    if (!parsed) return;
    color = *parsed;
  }
  tables.color_palettes[*palette] = colors;
}

// The arguments addtilerule and settile share: "tile, value" for one tile, or
// "first, last, value" for a range of tiles in either order.
struct TileAssignment {
  TileRange tiles;
  uint32_t value;
  bool range;  // the three-argument form
};

// In the two-argument form the value is read like a tile number; in the
// three-argument form it must lie below limit, or invalid is reported.
std::optional<TileAssignment> parse_tile_assignment(Lexer& lexer, uint32_t limit, const std::string& invalid) {
  const std::optional<uint32_t> first = parse_tile(lexer);
  if (!first || !expect_comma(lexer)) return std::nullopt;
  const std::optional<uint32_t> second = parse_tile(lexer);
  if (!second) return std::nullopt;
  if (!take_comma(lexer)) return TileAssignment{{*first, *first}, *second, false};
  const std::optional<uint32_t> value = parse_number_below(lexer, limit, invalid);
  if (!value) return std::nullopt;
  return TileAssignment{tile_range(*first, *second), *value, true};
}

void add_tile_rule(Lexer& lexer, ColorTables& tables) {
  const std::optional<TileAssignment> rule = parse_tile_assignment(lexer, kPaletteCount, kInvalidPalette);
  if (!rule) return;
  for (uint32_t tile = rule->tiles.first; tile <= rule->tiles.last; ++tile) {
    set_tile_palette(tables, static_cast<int>(tile), static_cast<uint8_t>(rule->value));
  }
}

void set_tileset_data(Lexer& lexer, ColorTables& tables) {
  const std::optional<uint32_t> custom = parse_number_below(lexer, kCustomTileCount, kInvalidCustomTile);
  if (!custom || !expect_comma(lexer)) return;
  bool pixel_form = false;
  if (next_is(lexer, TokenKind::Identifier)) {
    const Token form = lexer.next_token();
    if (form.text != "l") {
      lexer.report_error_at(form, "only L can be used here");
      return;
    }
    pixel_form = true;
  }
  const Token* data = lexer.expect_token(TokenKind::String);
  if (data == nullptr) return;
  TileBytes bytes{};
  const char* error = pixel_form ? decode_pixel_tile(data->text, bytes) : decode_hex_tile(data->text, bytes);
  if (error != nullptr) {
    lexer.report_error_at(*data, error);
    return;
  }
  tables.custom_tiles[*custom] = bytes;
}

void set_tile(Lexer& lexer, ColorTables& tables) {
  const std::optional<TileAssignment> rule = parse_tile_assignment(lexer, kCustomTileCount, kInvalidCustomTile);
  if (!rule) return;
  if (!rule->range) {
    set_tile_custom(tables, static_cast<int>(rule->tiles.first), static_cast<uint16_t>(rule->value));
    return;
  }
  // Custom tile numbers run on from the first one; those past the end of the
  // store are left out, so that the renderer never reads beyond it.
  for (uint32_t tile = rule->tiles.first; tile <= rule->tiles.last; ++tile) {
    const uint32_t number = rule->value + (tile - rule->tiles.first);
    if (number < kCustomTileCount) set_tile_custom(tables, static_cast<int>(tile), static_cast<uint16_t>(number));
  }
}

// "= true" or "= false", the form of the script's settings.
std::optional<bool> parse_setting(Lexer& lexer) {
  if (lexer.expect_token(TokenKind::Equals) == nullptr) return std::nullopt;
  const std::optional<uint32_t> value = parse_bool(lexer);
  if (!value) return std::nullopt;
  return *value != 0;
}

// Asks the window to show each scene's checksum; the headless runner has its
// --scenes option instead.
void auto_show_vram_crc(Lexer& lexer, ColorTables& tables) {
  if (const std::optional<bool> show = parse_setting(lexer)) tables.show_scene_checksum = *show;
}

void check_every_frame(Lexer& lexer, ColorTables& tables) {
  if (const std::optional<bool> check = parse_setting(lexer)) tables.check_every_frame = *check;
}

void message_box(Lexer& lexer, ColorTables&) {
  const Token* text = lexer.expect_token(TokenKind::String);
  if (text == nullptr) return;
  lexer.show_script_message(text->text);
}

using CommandHandler = void (*)(Lexer&, ColorTables&);

constexpr std::array<std::string_view, 9> kCommandNames = {
    "addtilecrc",      "setpalette", "addtilerule",     "settilesetdata", "settile",
    "autoshowvramcrc", "msgbox",     "checkeveryframe", "addmapcrc",
};

// In the order of kCommandNames.
constexpr std::array<CommandHandler, kCommandNames.size()> kHandlers = {
    add_tile_crc,       set_palette, add_tile_rule,     set_tileset_data, set_tile,
    auto_show_vram_crc, message_box, check_every_frame, add_map_crc,
};

}  // namespace

void run_command(Lexer& lexer, ColorTables& tables, const Token& name) {
  Token command = name;
  if (command.text == "dovarid") {
    if (lexer.expect_token(TokenKind::Dot) == nullptr) return;
    const Token* prefixed = lexer.expect_token(TokenKind::Identifier);
    if (prefixed == nullptr) return;
    command = *prefixed;
  }
  for (size_t index = 0; index < kCommandNames.size(); ++index) {
    if (kCommandNames[index] == command.text) {
      kHandlers[index](lexer, tables);
      return;
    }
  }
  lexer.report_error_at(command, "unkown instruction");
}

std::span<const std::string_view> command_names() { return kCommandNames; }

}  // namespace vantor
