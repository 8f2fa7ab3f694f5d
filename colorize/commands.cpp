#include "colorize/commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

namespace {

constexpr uint32_t kPlusTileOffset = 128;  // "+n" counts tiles from 0x8800
// "invalid tile number (0 < t < 384)": the limit as the tables have it.
std::string out_of_range(const char* what, const char* letter, int limit) {
  return std::string("invalid ") + what + " number (0 < " + letter + " < " + std::to_string(limit) + ")";
}
const std::string kInvalidTile = out_of_range("tile", "t", kTileCount);
const std::string kInvalidPalette = out_of_range("palette", "p", kPaletteCount);
const std::string kInvalidCustomTile = out_of_range("custom tile", "ct", kCustomTileCount);
const std::string kInvalidSpriteTile = out_of_range("sprite tile", "t", kSpriteTileCount);
const std::string kInvalidScreenColumn = out_of_range("screen column", "x", kScreenColumns);
const std::string kInvalidScreenRow = out_of_range("screen row", "y", kScreenRows);
const std::string kInvalidMap = out_of_range("map", "m", kMapCount);
const std::string kInvalidMapColumn = out_of_range("map column", "x", kMapWidth);
const std::string kInvalidMapRow = out_of_range("map row", "y", kMapWidth);
const std::string kTooManyDataRules =
    "too many tile data rules (at most " + std::to_string(kMaxTileDataRules) + " pictures in a scene)";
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

// A number in the tile form, "n" or "+n", and the number's token, where an
// error in it is reported.
struct TileNumber {
  uint64_t value;
  Token number;
};

std::optional<TileNumber> read_tile_number(Lexer& lexer) {
  uint64_t offset = 0;
  if (next_is(lexer, TokenKind::Plus)) {
    lexer.next_token();
    offset = kPlusTileOffset;
  }
  const Token* number = lexer.expect_token(TokenKind::Number);
  if (number == nullptr) return std::nullopt;
  return TileNumber{offset + number->value, *number};
}

std::optional<uint32_t> below_limit(Lexer& lexer, const TileNumber& tile, uint64_t limit, const std::string& error) {
  if (tile.value < limit) return static_cast<uint32_t>(tile.value);
  lexer.report_error_at(tile.number, error);
  return std::nullopt;
}

std::optional<uint32_t> parse_tile(Lexer& lexer) {
  const std::optional<TileNumber> tile = read_tile_number(lexer);
  if (!tile) return std::nullopt;
  return below_limit(lexer, *tile, kTileCount, kInvalidTile);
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

// An identifier that must be one of two words: 0 for the first, 1 for the second.
std::optional<uint32_t> parse_either(Lexer& lexer, std::string_view first, std::string_view second, const char* error) {
  const Token* name = lexer.expect_token(TokenKind::Identifier);
  if (name == nullptr) return std::nullopt;
  if (name->text == first) return 0;
  if (name->text == second) return 1;
  lexer.report_error_at(*name, error);
  return std::nullopt;
}

std::optional<uint32_t> parse_bool(Lexer& lexer) {
  if (next_is(lexer, TokenKind::Number)) return lexer.next_token().value;
  return parse_either(lexer, "false", "true", "only true or false can be used here");
}

// Two tile numbers in either order, both included; also the columns or rows
// of a rectangle of cells.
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

const char* decode_tile(const std::string& text, bool pixel_form, TileBytes& bytes) {
  return pixel_form ? decode_pixel_tile(text, bytes) : decode_hex_tile(text, bytes);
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

// "x0, y0, x1, y1": a rectangle of cells, its corners in either order, both
// included, each column and row below its limit.
struct Rectangle {
  TileRange columns;
  TileRange rows;
};

struct RectangleLimits {
  uint32_t columns;
  uint32_t rows;
  const std::string& invalid_column;
  const std::string& invalid_row;
};

std::optional<Rectangle> parse_rectangle(Lexer& lexer, const RectangleLimits& limits) {
  std::array<uint32_t, 4> corners{};
  for (size_t index = 0; index < corners.size(); ++index) {
    if (index > 0 && !expect_comma(lexer)) return std::nullopt;
    const bool column = index % 2 == 0;
    const std::optional<uint32_t> value = parse_number_below(lexer, column ? limits.columns : limits.rows,
                                                             column ? limits.invalid_column : limits.invalid_row);
    if (!value) return std::nullopt;
    corners[index] = *value;
  }
  return Rectangle{tile_range(corners[0], corners[2]), tile_range(corners[1], corners[3])};
}

// "m, x0, y0, x1, y1": a rectangle of background map m.
void add_map_crc(Lexer& lexer, ColorTables& tables) {
  const std::optional<uint32_t> map = parse_number_below(lexer, kMapCount, kInvalidMap);
  if (!map || !expect_comma(lexer)) return;
  const std::optional<Rectangle> cells =
      parse_rectangle(lexer, {kMapWidth, kMapWidth, kInvalidMapColumn, kInvalidMapRow});
  if (!cells) return;
  for (uint32_t row = cells->rows.first; row <= cells->rows.last; ++row) {
    for (uint32_t column = cells->columns.first; column <= cells->columns.last; ++column) {
      select_crc_map_cell(tables, static_cast<int>(*map * kMapCells + row * kMapWidth + column));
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

// A tile's 16 bytes: a string in the hex form, or in the pixel form after L.
std::optional<TileBytes> parse_tile_data(Lexer& lexer) {
  bool pixel_form = false;
  if (next_is(lexer, TokenKind::Identifier)) {
    const Token form = lexer.next_token();
    if (form.text != "l") {
      lexer.report_error_at(form, "only L can be used here");
      return std::nullopt;
    }
    pixel_form = true;
  }
  const Token* data = lexer.expect_token(TokenKind::String);
  if (data == nullptr) return std::nullopt;
  TileBytes bytes{};
  if (const char* error = decode_tile(data->text, pixel_form, bytes)) {
    lexer.report_error_at(*data, error);
    return std::nullopt;
  }
  return bytes;
}

void set_tileset_data(Lexer& lexer, ColorTables& tables) {
  const std::optional<uint32_t> custom = parse_number_below(lexer, kCustomTileCount, kInvalidCustomTile);
  if (!custom || !expect_comma(lexer)) return;
  if (const std::optional<TileBytes> bytes = parse_tile_data(lexer)) tables.custom_tiles[*custom] = *bytes;
}

// "data, value": a tile's picture and what every tile showing it gets.
std::optional<std::pair<TileBytes, uint32_t>> parse_data_rule(Lexer& lexer, uint32_t limit,
                                                              const std::string& invalid) {
  const std::optional<TileBytes> data = parse_tile_data(lexer);
  if (!data || !expect_comma(lexer)) return std::nullopt;
  const std::optional<uint32_t> value = parse_number_below(lexer, limit, invalid);
  if (!value) return std::nullopt;
  return std::make_pair(*data, *value);
}

// The store is full only when the picture is a new one: the error stands
// at the picture.
void report_full_store(Lexer& lexer, const Token& at) { lexer.report_error_at(at, kTooManyDataRules); }

void add_tile_data_rule(Lexer& lexer, ColorTables& tables) {
  const Token at = lexer.lookahead();
  const auto rule = parse_data_rule(lexer, kPaletteCount, kInvalidPalette);
  if (rule && !add_tile_data_palette(tables, rule->first, static_cast<uint8_t>(rule->second))) {
    report_full_store(lexer, at);
  }
}

void set_tile_data_tile(Lexer& lexer, ColorTables& tables) {
  const Token at = lexer.lookahead();
  const auto rule = parse_data_rule(lexer, kCustomTileCount, kInvalidCustomTile);
  if (rule && !add_tile_data_custom(tables, rule->first, static_cast<uint16_t>(rule->second))) {
    report_full_store(lexer, at);
  }
}

// "obp0" or "obp1": the palette register a sprite rule is limited to.
std::optional<int> parse_palette_register(Lexer& lexer) {
  const std::optional<uint32_t> chosen = parse_either(lexer, "obp0", "obp1", "only OBP0 or OBP1 can be used here");
  if (!chosen) return std::nullopt;
  return static_cast<int>(*chosen);
}

// What a sprite rule says: its tiles, its palette and, when it is limited
// to one, the palette register.
struct SpriteRule {
  TileRange tiles;
  uint32_t palette;
  std::optional<int> only_register;
};

// "tile, p" or "tile, tile2, p", either with ", obp0" or ", obp1" after it.
// The second number is a tile when a number follows it, else the palette.
std::optional<SpriteRule> parse_sprite_rule(Lexer& lexer) {
  const std::optional<TileNumber> first_number = read_tile_number(lexer);
  if (!first_number) return std::nullopt;
  const std::optional<uint32_t> first = below_limit(lexer, *first_number, kSpriteTileCount, kInvalidSpriteTile);
  if (!first || !expect_comma(lexer)) return std::nullopt;
  const std::optional<TileNumber> second = read_tile_number(lexer);
  if (!second) return std::nullopt;
  const bool more = take_comma(lexer);
  const bool range = more && !next_is(lexer, TokenKind::Identifier);
  SpriteRule rule{{*first, *first}, 0, std::nullopt};
  if (range) {
    const std::optional<uint32_t> last = below_limit(lexer, *second, kSpriteTileCount, kInvalidSpriteTile);
    if (!last) return std::nullopt;
    rule.tiles = tile_range(*first, *last);
    const std::optional<uint32_t> palette = parse_number_below(lexer, kPaletteCount, kInvalidPalette);
    if (!palette) return std::nullopt;
    rule.palette = *palette;
  } else {
    const std::optional<uint32_t> palette = below_limit(lexer, *second, kPaletteCount, kInvalidPalette);
    if (!palette) return std::nullopt;
    rule.palette = *palette;
  }
  // In the two-number form the comma before the register is taken already.
  if (range ? take_comma(lexer) : more) {
    rule.only_register = parse_palette_register(lexer);
    if (!rule.only_register) return std::nullopt;
  }
  return rule;
}

// Without a register the rule holds for both.
void add_sprite_rule(Lexer& lexer, ColorTables& tables) {
  const std::optional<SpriteRule> rule = parse_sprite_rule(lexer);
  if (!rule) return;
  const auto [tiles, palette, only_register] = *rule;
  for (int palette_register = 0; palette_register < kSpritePaletteRegisters; ++palette_register) {
    if (only_register && *only_register != palette_register) continue;
    for (uint32_t tile = tiles.first; tile <= tiles.last; ++tile) {
      set_sprite_palette(tables, static_cast<int>(tile), palette_register, static_cast<uint8_t>(palette));
    }
  }
}

// "x0, y0, x1, y1, p": the cells of the rectangle, both corners included.
void add_screen_rule(Lexer& lexer, ColorTables& tables) {
  const std::optional<Rectangle> cells =
      parse_rectangle(lexer, {kScreenColumns, kScreenRows, kInvalidScreenColumn, kInvalidScreenRow});
  if (!cells || !expect_comma(lexer)) return;
  const std::optional<uint32_t> palette = parse_number_below(lexer, kPaletteCount, kInvalidPalette);
  if (!palette) return;
  for (uint32_t row = cells->rows.first; row <= cells->rows.last; ++row) {
    for (uint32_t column = cells->columns.first; column <= cells->columns.last; ++column) {
      set_screen_palette(tables, static_cast<int>(column), static_cast<int>(row), static_cast<uint8_t>(*palette));
    }
  }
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

constexpr std::array<std::string_view, 13> kCommandNames = {
    "addtilecrc",      "setpalette",    "addtilerule",     "settilesetdata",  "settile",
    "autoshowvramcrc", "msgbox",        "checkeveryframe", "addtiledatarule", "settiledatatile",
    "addspriterule",   "addscreenrule", "addmapcrc",
};

// In the order of kCommandNames.
constexpr std::array<CommandHandler, kCommandNames.size()> kHandlers = {
    add_tile_crc,       set_palette,     add_tile_rule,     set_tileset_data,   set_tile,
    auto_show_vram_crc, message_box,     check_every_frame, add_tile_data_rule, set_tile_data_tile,
    add_sprite_rule,    add_screen_rule, add_map_crc,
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

std::optional<TileBytes> tile_data_of(const std::string& text, bool pixel_form) {
  TileBytes bytes{};
  if (decode_tile(text, pixel_form, bytes) != nullptr) return std::nullopt;
  return bytes;
}

}  // namespace vantor
