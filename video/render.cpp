#include "video/render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/machine.h"
#include "video/color_tables.h"
#include "video/lcd_layout.h"
#include "video/render_cache.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

using render::ColourZero;
using render::decode_shades;
using render::draw_tile_row;
using render::flip_row;
using render::Ink;
using render::kTilePixels;
using render::make_ink;
using render::QuadInk;
using render::Shades;
using render::tile_row;
using render::TileRow;

constexpr int kBackgroundTiles = kScreenWidth / kTilePixels + 1;  // one more for fine scroll

enum class Layer : uint8_t { kBehind, kFront };

// OAM entries that cross this line, in drawing order: from entry 39 down to
// 0, so that lower entries end on top. There is no limit of ten per line.
struct LineSprites {
  std::array<uint8_t, kOamEntries> entries;
  int count = 0;
  bool any_behind = false;  // some of them lie behind the background
};

// What every layer of one line needs: the machine, its colour tables, the
// destination row and the registers decoded once per line.
struct Line {
  const Machine& machine;
  const ColorTables& colors;
  RenderCache& cache;
  uint32_t* pixels;  // column 0 of row LY
  uint8_t ly;
  uint8_t lcdc;
  int sprite_rows;
  Shades background_shades;
  std::array<Shades, 2> sprite_shades;
  // Screen rules cross the line: most lines have none.
  bool screen_ruled;
};

// The ink of a background palette, from the cache when it holds the same
// colours and shades.
const QuadInk& quad_ink(RenderCache& cache, const Palette& colours, const Shades& shades, int palette) {
  render::InkSlot& slot = cache.ink_slots[palette % RenderCache::kInkSlots];
  if (!slot.built || slot.colours != colours || slot.shades != shades) {
    slot.colours = colours;
    slot.shades = shades;
    slot.built = true;
    slot.quads.build(make_ink(colours, shades));
  }
  return slot.quads;
}

// Map entry to tile index without a branch: with signed addressing, entries
// 0-127 stand for tiles 256-383 and 128-255 for themselves.
struct TileAddressing {
  explicit TileAddressing(uint8_t lcdc) : signed_offset(lcdc & kLcdcUnsignedTiles ? 0 : kSignedTileBase) {}
  int tile(uint8_t entry) const { return entry | (signed_offset & ~(entry << 1)); }
  int signed_offset;
};
static_assert(kSignedTileBase == 0x100, "the branchless form adds bit 8 for entries 0-127");

// Background and window tiles of one line share their shades and mostly
// their palette, so the ink changes only when the palette does.
template <ColourZero kZero>
class MapTilePainter {
 public:
  explicit MapTilePainter(const Line& line) : line_(line), addressing_(line.lcdc) {}

  void draw(uint8_t entry, int row, uint32_t* destination) {
    const int tile = addressing_.tile(entry);
    const int palette = line_.colors.tile_palette[tile];
    if (palette != palette_) change_palette(palette);
    const TileRow pixels = tile_row(line_.colors, line_.machine.mem.vram.data(), tile, row);
    if constexpr (kZero == ColourZero::kPaints) {
      quads_->draw_tile_row(pixels, destination);
    } else {
      draw_tile_row<kZero>(pixels, destination, ink_);
    }
  }

 private:
  void change_palette(int palette) {
    palette_ = palette;
    const Palette& colours = line_.colors.color_palettes[palette];
    if constexpr (kZero == ColourZero::kPaints) {
      quads_ = &quad_ink(line_.cache, colours, line_.background_shades, palette);
    } else {
      ink_ = make_ink(colours, line_.background_shades);
    }
  }

  const Line& line_;
  const TileAddressing addressing_;
  int palette_ = -1;
  Ink ink_{};
  const QuadInk* quads_ = nullptr;
};

// Plain tables: every tile straight from video RAM through palette 0.
class PlainTilePainter {
 public:
  explicit PlainTilePainter(const Line& line)
      : vram_(line.machine.mem.vram.data()),
        addressing_(line.lcdc),
        quads_(quad_ink(line.cache, line.colors.color_palettes[0], line.background_shades, 0)) {}

  void draw(uint8_t entry, int row, uint32_t* destination) const {
    const uint8_t* bytes = vram_ + addressing_.tile(entry) * kTileBytes + 2 * row;
    quads_.draw_tile_row({bytes[0], bytes[1]}, destination);
  }

 private:
  const uint8_t* vram_;
  const TileAddressing addressing_;
  const QuadInk& quads_;
};

// Background and window tiles of a line that screen rules cross: each cell
// of the screen a tile row covers (one or two, by the fine scroll) takes
// its palette from the cell's rule, or else from the tile.
template <ColourZero kZero>
class RuledTilePainter {
 public:
  explicit RuledTilePainter(const Line& line)
      : line_(line),
        addressing_(line.lcdc),
        cells_(&line.colors.screen_palette[line.ly / kTilePixels * kScreenColumns]) {}

  void draw(uint8_t entry, int row, uint32_t* destination) const {
    const int tile = addressing_.tile(entry);
    const TileRow pixels = tile_row(line_.colors, line_.machine.mem.vram.data(), tile, row);
    const int x = static_cast<int>(destination - line_.pixels) - kScreenLeft;
    // The first pixel in the next cell; the shift floors for the margin too.
    const int split = ((x >> 3) + 1) * kTilePixels - x;
    draw_split_tile_row<kZero>(pixels, destination, ink_at(tile, x), ink_at(tile, x + kTilePixels - 1), split);
  }

 private:
  Ink ink_at(int tile, int x) const {
    const bool on_screen = x >= 0 && x < kScreenWidth;
    const int16_t rule = on_screen ? cells_[x / kTilePixels] : kNoRule;
    const int palette = rule != kNoRule ? rule : line_.colors.tile_palette[tile];
    return make_ink(line_.colors.color_palettes[palette], line_.background_shades);
  }

  const Line& line_;
  const TileAddressing addressing_;
  const int16_t* cells_;  // the screen rules of the line's row of cells
};

// Draws count tiles of a map row from column first_column on, wrapping
// round the map's 32 columns: as two stretches, so that no tile pays for
// the wrap.
template <typename Painter>
void draw_map_row(Painter painter, const uint8_t* entries, unsigned first_column, int count, int row,
                  uint32_t* destination) {
  const int before_wrap = std::min<int>(count, kMapWidth - first_column);
  for (int tile = 0; tile < before_wrap; ++tile) {
    painter.draw(entries[first_column + tile], row, destination + tile * kTilePixels);
  }
  for (int tile = before_wrap; tile < count; ++tile) {
    painter.draw(entries[tile - before_wrap], row, destination + tile * kTilePixels);
  }
}

// Where colour 0 simply paints, a tile row depends on nothing but its map
// entry and the line, so a run of equal entries (sky, blank text) repeats
// the eight pixels just drawn to its left.
template <typename Painter>
class RepeatingPainter {
 public:
  explicit RepeatingPainter(Painter painter) : painter_(painter) {}

  void draw(uint8_t entry, int row, uint32_t* destination) {
    if (entry == last_entry_) {
      std::memcpy(destination, destination - kTilePixels, kTilePixels * sizeof(uint32_t));
      return;
    }
    last_entry_ = entry;
    painter_.draw(entry, row, destination);
  }

 private:
  Painter painter_;
  int last_entry_ = -1;
};

// Background and window lines whose colour 0 simply paints.
void draw_painted_map_row(const Line& line, const uint8_t* entries, unsigned first_column, int count, int row,
                          uint32_t* destination) {
  if (line.screen_ruled) {
    draw_map_row(RuledTilePainter<ColourZero::kPaints>(line), entries, first_column, count, row, destination);
  } else if (line.colors.plain) {
    draw_map_row(RepeatingPainter(PlainTilePainter(line)), entries, first_column, count, row, destination);
  } else {
    draw_map_row(RepeatingPainter(MapTilePainter<ColourZero::kPaints>(line)), entries, first_column, count, row,
                 destination);
  }
}

const uint8_t* map_row(const Machine& machine, bool high_map, uint8_t y) {
  return machine.mem.vram.data() + (high_map ? kMapHigh : kMapLow) + (y / kTilePixels) * kMapWidth;
}

void fill_blank(const Line& line) {
  const uint32_t blank = line.colors.color_palettes[0][line.background_shades[0]] & render::kColourBits;
  std::fill(line.pixels + kScreenLeft, line.pixels + kScreenLeft + kScreenWidth, blank);
}

// Colour 0 of the background keeps the pixels behind-background sprites
// marked; on lines without such sprites it can simply paint. Inlined into
// both profiles' lines, as it runs on every line.
[[gnu::always_inline]] inline void draw_background(const Line& line, bool marks_below) {
  const Machine& machine = line.machine;
  const uint8_t y = static_cast<uint8_t>(line.ly + machine.mem.io[kScy]);
  const uint8_t* entries = map_row(machine, line.lcdc & kLcdcBackgroundMapHigh, y);
  const uint8_t scx = machine.mem.io[kScx];
  uint32_t* destination = line.pixels + kScreenLeft - scx % kTilePixels;
  const unsigned first_column = scx / kTilePixels;
  const int row = y % kTilePixels;
  if (marks_below && line.screen_ruled) {
    draw_map_row(RuledTilePainter<ColourZero::kPaintsUnmarked>(line), entries, first_column, kBackgroundTiles, row,
                 destination);
  } else if (marks_below) {
    draw_map_row(MapTilePainter<ColourZero::kPaintsUnmarked>(line), entries, first_column, kBackgroundTiles, row,
                 destination);
  } else {
    draw_painted_map_row(line, entries, first_column, kBackgroundTiles, row, destination);
  }
}

// The window as the LCD worked it out for the line. It first clears
// everything under it, marks included, so its colour 0 always paints.
void draw_window(const Line& line, const LineWindow& window) {
  if (!window.shown()) return;
  const uint8_t window_row = window.row;
  int left = window.left;
  // A first tile wholly left of the margin is not drawn.
  const unsigned first_column = left < -kScreenLeft ? 1 : 0;
  left += static_cast<int>(first_column) * kTilePixels;
  uint32_t* destination = line.pixels + kScreenLeft + left;
  std::fill(destination, line.pixels + kScreenLeft + kScreenWidth, 0u);
  const uint8_t* entries = map_row(line.machine, line.lcdc & kLcdcWindowMapHigh, window_row);
  const int tiles = (kScreenWidth - 1 - left) / kTilePixels + 1;
  draw_painted_map_row(line, entries, first_column, tiles, window_row % kTilePixels, destination);
}

const uint8_t* oam_entry(const Machine& machine, int entry) { return machine.mem.oam.data() + entry * kOamEntryBytes; }

// Row of the sprite that line LY crosses, before any flip; at or past the
// sprite's height when the line misses it (the subtraction wraps at 8 bits).
int sprite_row(const Line& line, const uint8_t* sprite) {
  return static_cast<uint8_t>(line.ly - sprite[0] + kSpriteYOffset);
}

void find_sprite_lines(render::SpriteLines& found, const Machine& machine, int sprite_rows) {
  std::copy_n(machine.mem.oam.begin(), found.oam.size(), found.oam.begin());
  found.sprite_rows = sprite_rows;
  found.entries.fill(0);
  for (int entry = 0; entry < kOamEntries; ++entry) {
    const uint8_t* sprite = oam_entry(machine, entry);
    if (sprite[1] == 0 || sprite[1] >= kSpriteXLimit) continue;
    for (int row = 0; row < sprite_rows; ++row) {
      // The line that shows this row; lines wrap at 8 bits.
      const uint8_t ly = static_cast<uint8_t>(sprite[0] - kSpriteYOffset + row);
      if (ly < kFrameHeight) found.entries[ly] |= uint64_t{1} << entry;
    }
  }
}

LineSprites find_line_sprites(const Line& line) {
  LineSprites found;
  if (!(line.lcdc & kLcdcSpritesOn)) return found;
  const Machine& machine = line.machine;
  render::SpriteLines& sprite_lines = line.cache.sprite_lines;
  if (sprite_lines.sprite_rows != line.sprite_rows ||
      !std::equal(sprite_lines.oam.begin(), sprite_lines.oam.end(), machine.mem.oam.begin())) {
    find_sprite_lines(sprite_lines, machine, line.sprite_rows);
  }
  // From entry 39 down to 0, the drawing order.
  for (uint64_t entries = sprite_lines.entries[line.ly]; entries != 0;) {
    const int entry = std::bit_width(entries) - 1;
    entries &= ~(uint64_t{1} << entry);
    found.entries[found.count++] = static_cast<uint8_t>(entry);
    found.any_behind |= (oam_entry(machine, entry)[3] & kSpriteBehind) != 0;
  }
  return found;
}

// A sprite's row on this line, flipped as its attributes say, with the
// colours of its tile and the palette register that shades them.
struct SpriteTileRow {
  TileRow pixels;
  const Palette* colours;
  int palette_register;
};

// sprite_rows: the sprites' height, 8 or 16, which the line crosses the
// sprite within.
SpriteTileRow sprite_tile_row(const Line& line, const uint8_t* sprite, int sprite_rows) {
  const uint8_t attributes = sprite[3];
  const int palette_register = attributes & kSpritePalette1 ? 1 : 0;
  int row = sprite_row(line, sprite);
  if (attributes & kSpriteFlipY) row = sprite_rows - 1 - row;
  const uint8_t tile_mask = sprite_rows == kTallSpriteRows ? kTallSpriteTileMask : 0xFF;
  const int tile = (sprite[2] & tile_mask) + row / kTilePixels;
  TileRow pixels = tile_row(line.colors, line.machine.mem.vram.data(), tile, row % kTilePixels);
  if (attributes & kSpriteFlipX) pixels = flip_row(pixels);
  const Palette& colours = line.colors.color_palettes[sprite_tile_palette(line.colors, tile, palette_register)];
  return {pixels, &colours, palette_register};
}

// A sprite's row on this line and its ink.
struct SpriteRow {
  TileRow pixels;
  Ink ink;
};

SpriteRow sprite_row_pixels(const Line& line, const uint8_t* sprite) {
  const SpriteTileRow row = sprite_tile_row(line, sprite, line.sprite_rows);
  return {row.pixels, make_ink(*row.colours, line.sprite_shades[row.palette_register])};
}

void draw_sprite(const Line& line, const uint8_t* sprite) {
  const SpriteRow row = sprite_row_pixels(line, sprite);
  draw_tile_row<ColourZero::kTransparent>(row.pixels, line.pixels + sprite[1], row.ink);
}

void draw_sprites(const Line& line, const LineSprites& sprites, Layer layer) {
  for (int i = 0; i < sprites.count; ++i) {
    const uint8_t* sprite = oam_entry(line.machine, sprites.entries[i]);
    if ((sprite[3] & kSpriteBehind ? Layer::kBehind : Layer::kFront) == layer) draw_sprite(line, sprite);
  }
}

// The console's sprites: the first ten entries in OAM order that cross the
// line, those off the left or right edge included, since the search looks at
// Y alone. It takes the entries it read while OAM DMA held OAM for sprites
// off the line.
struct ConsoleSprites {
  std::array<uint8_t, kSpritesPerLine> entries;
  int count = 0;
};

ConsoleSprites find_console_sprites(const Line& line) {
  ConsoleSprites found;
  const OamSearchHidden& hidden = line.machine.lcd.hw.search_hidden;
  for (int entry = 0; entry < kOamEntries && found.count < kSpritesPerLine; ++entry) {
    if (!hidden.hides(entry) && sprite_row(line, oam_entry(line.machine, entry)) < line.sprite_rows) {
      found.entries[found.count++] = static_cast<uint8_t>(entry);
    }
  }
  return found;
}

// Highest priority first: the lower X, then the lower OAM entry. The entries
// come in OAM order, so a stable sort by X gives both: an insertion sort,
// which for ten entries at most is quick and needs no memory of its own.
void order_by_priority(const Line& line, ConsoleSprites& sprites) {
  const auto x_of = [&line](uint8_t entry) { return oam_entry(line.machine, entry)[1]; };
  for (int i = 1; i < sprites.count; ++i) {
    const uint8_t entry = sprites.entries[i];
    int at = i;
    for (; at > 0 && x_of(sprites.entries[at - 1]) > x_of(entry); --at) sprites.entries[at] = sprites.entries[at - 1];
    sprites.entries[at] = entry;
  }
}

// Each pixel goes to the sprite of highest priority with a colour there;
// that sprite alone then decides, by its behind-background bit, whether
// background and window colours 1-3 (the marked pixels) cover it. A sprite
// behind the background thus also hides the sprites it wins over.
void draw_console_sprites(const Line& line, const ConsoleSprites& sprites) {
  std::array<bool, kFrameWidth> taken{};
  for (int i = 0; i < sprites.count; ++i) {
    const uint8_t* sprite = oam_entry(line.machine, sprites.entries[i]);
    if (sprite[1] == 0 || sprite[1] >= kSpriteXLimit) continue;
    const SpriteRow row = sprite_row_pixels(line, sprite);
    const unsigned numbers = render::colour_numbers(row.pixels);
    const bool behind = (sprite[3] & kSpriteBehind) != 0;
    for (int pixel = 0; pixel < kTilePixels; ++pixel) {
      const unsigned number = (numbers >> (14 - 2 * pixel)) & 3;
      const int column = sprite[1] + pixel;
      if (number == 0 || taken[column]) continue;
      taken[column] = true;
      uint32_t& destination = line.pixels[column];
      if (!behind || (destination & render::kOpaqueMark) == 0) destination = row.ink[number];
    }
  }
}

// ---- The console's line drawn pixel by pixel ------------------------------
//
// A line during whose pixel transfer the program wrote a register that the
// pixels read: each pixel is drawn with the registers as they stood when it
// was sent. The fine scroll stays the one the line began with, as the
// console drops those pixels only at its start; the window starts where the
// LCD saw it start, and shows while LCDC bits 0 and 5 stay set; a sprite
// shows where LCDC bit 1 is set, if it was set when the sprite's first pixel
// came, which is when the console fetches its row, at the height LCDC then
// gives.

// The registers of the line as its pixels go by.
class LineRegisters {
 public:
  explicit LineRegisters(const Machine& machine) : plan_(machine.lcd.hw.transfer), values_(machine.mem.io) {
    // The earliest write to a register holds its value before the line.
    for (int i = plan_.write_count - 1; i >= 0; --i) values_[plan_.writes[i].offset] = plan_.writes[i].old_value;
    initial_ = values_;
  }

  // Takes every write that holds from pixel x or before it.
  void advance_to(int x) {
    for (; next_ < plan_.write_count && plan_.writes[next_].pixel <= x; ++next_) {
      values_[plan_.writes[next_].offset] = plan_.writes[next_].value;
    }
  }

  uint8_t operator[](IoOffset offset) const { return values_[offset]; }

  // A register as it stood at pixel x.
  uint8_t at(IoOffset offset, int x) const {
    uint8_t value = initial_[offset];
    for (int i = 0; i < plan_.write_count && plan_.writes[i].pixel <= x; ++i) {
      if (plan_.writes[i].offset == offset) value = plan_.writes[i].value;
    }
    return value;
  }

  const IoPage& initial() const { return initial_; }

 private:
  const TransferPlan& plan_;
  IoPage values_;
  IoPage initial_{};
  int next_ = 0;
};

unsigned colour_number_at(TileRow row, int pixel) { return (render::colour_numbers(row) >> (14 - 2 * pixel)) & 3; }

uint32_t blank_pixel(const ColorTables& colors, const Shades& shades) {
  return colors.color_palettes[0][shades[0]] & render::kColourBits;
}

// The background's or the window's pixel at screen column x.
uint32_t background_pixel(const Line& line, const LineRegisters& registers, const LineWindow& window, int x) {
  const uint8_t lcdc = registers[kLcdc];
  const Shades& shades = decode_shades(registers[kBgp]);
  if (!(lcdc & kLcdcBackgroundOn)) return blank_pixel(line.colors, shades);
  uint8_t entry = 0;
  int row = 0;
  int pixel = 0;
  if (window.shown() && x >= window.left && (lcdc & kLcdcWindowOn)) {
    const int column = x - window.left;
    entry = map_row(line.machine, lcdc & kLcdcWindowMapHigh, window.row)[column / kTilePixels];
    row = window.row % kTilePixels;
    pixel = column % kTilePixels;
  } else {
    const auto y = static_cast<uint8_t>(line.ly + registers[kScy]);
    const int scrolled = x + registers.initial()[kScx] % kTilePixels;
    const int column = (scrolled / kTilePixels + registers[kScx] / kTilePixels) % kMapWidth;
    entry = map_row(line.machine, lcdc & kLcdcBackgroundMapHigh, y)[column];
    row = y % kTilePixels;
    pixel = scrolled % kTilePixels;
  }
  const int tile = TileAddressing(lcdc).tile(entry);
  const TileRow pixels = tile_row(line.colors, line.machine.mem.vram.data(), tile, row);
  const Palette& colours = line.colors.color_palettes[screen_tile_palette(line.colors, tile, x, line.ly)];
  return make_ink(colours, shades)[colour_number_at(pixels, pixel)];
}

// A sprite of the line whose row was fetched.
struct FetchedSprite {
  int left;  // screen column of its first pixel
  bool behind;
  SpriteTileRow row;
};

struct FetchedSprites {
  std::array<FetchedSprite, kSpritesPerLine> sprites;
  int count = 0;
};

FetchedSprites fetch_sprites(const Line& line, const LineRegisters& registers) {
  FetchedSprites fetched;
  ConsoleSprites sprites = find_console_sprites(line);
  order_by_priority(line, sprites);
  for (int i = 0; i < sprites.count; ++i) {
    const uint8_t* sprite = oam_entry(line.machine, sprites.entries[i]);
    if (sprite[1] == 0 || sprite[1] >= kSpriteXLimit) continue;
    const int left = sprite[1] - kScreenLeft;
    const uint8_t lcdc = registers.at(kLcdc, std::max(left, 0));
    const int rows = lcdc & kLcdcTallSprites ? kTallSpriteRows : kSmallSpriteRows;
    if (!(lcdc & kLcdcSpritesOn) || sprite_row(line, sprite) >= rows) continue;
    fetched.sprites[fetched.count++] = {left, (sprite[3] & kSpriteBehind) != 0, sprite_tile_row(line, sprite, rows)};
  }
  return fetched;
}

// The sprite of highest priority with a colour at column x decides alone,
// as on the lines drawn whole.
uint32_t sprite_over(const FetchedSprites& fetched, const LineRegisters& registers, int x, uint32_t below) {
  for (int i = 0; i < fetched.count; ++i) {
    const FetchedSprite& sprite = fetched.sprites[i];
    if (x < sprite.left || x >= sprite.left + kTilePixels) continue;
    const unsigned number = colour_number_at(sprite.row.pixels, x - sprite.left);
    if (number == 0) continue;
    if (sprite.behind && (below & render::kOpaqueMark) != 0) return below;
    const uint8_t palette = registers[sprite.row.palette_register != 0 ? kObp1 : kObp0];
    return make_ink(*sprite.row.colours, decode_shades(palette))[number];
  }
  return below;
}

void draw_line_by_pixels(const Line& line, const LineWindow& window) {
  LineRegisters registers(line.machine);
  const FetchedSprites sprites = fetch_sprites(line, registers);
  for (int x = 0; x < kScreenWidth; ++x) {
    registers.advance_to(x);
    const uint32_t below = background_pixel(line, registers, window, x);
    const bool sprites_shown = (registers[kLcdc] & kLcdcSpritesOn) != 0;
    line.pixels[kScreenLeft + x] = sprites_shown ? sprite_over(sprites, registers, x, below) : below;
  }
}

template <ProfileRules Rules>
void draw_shown_line(const Line& line, const LineWindow& window);

// Sprites of the whole table, none limited, behind or in front of the
// background as their attributes say.
template <>
void draw_shown_line<SpecifiedRules>(const Line& line, const LineWindow& window) {
  const LineSprites sprites = find_line_sprites(line);
  const bool background_on = line.lcdc & kLcdcBackgroundOn;
  // A background that simply paints covers every column of the blank fill.
  if (!background_on || sprites.any_behind) fill_blank(line);
  // Most lines have no sprites; they skip both sprite passes.
  if (sprites.count != 0) draw_sprites(line, sprites, Layer::kBehind);
  if (background_on) draw_background(line, sprites.any_behind);
  draw_window(line, window);
  if (sprites.count != 0) draw_sprites(line, sprites, Layer::kFront);
}

// A line by the console's rules. With LCDC bit 0 clear the console shows
// neither background nor window, and sprites lie over the blank line. A line
// whose registers changed while its pixels were sent is drawn pixel by pixel.
template <>
void draw_shown_line<HardwareRules>(const Line& line, const LineWindow& window) {
  if (line.machine.lcd.hw.transfer.write_count != 0) [[unlikely]] {
    draw_line_by_pixels(line, window);
    return;
  }
  if (line.lcdc & kLcdcBackgroundOn) {
    draw_background(line, false);
    draw_window(line, window);
  } else {
    fill_blank(line);
  }
  if (!(line.lcdc & kLcdcSpritesOn)) return;
  ConsoleSprites sprites = find_console_sprites(line);
  order_by_priority(line, sprites);
  draw_console_sprites(line, sprites);
}

// Whether the LCD shows the line at all: the console's does not while it is
// off, nor in the frame in which it was switched on.
template <ProfileRules Rules>
bool line_shown(const Machine& machine, uint8_t lcdc);

template <>
bool line_shown<SpecifiedRules>(const Machine&, uint8_t lcdc) {
  return (lcdc & kLcdcDisplayOn) != 0;
}

template <>
bool line_shown<HardwareRules>(const Machine& machine, uint8_t lcdc) {
  return (lcdc & kLcdcDisplayOn) != 0 && !machine.lcd.hw.frame_hidden;
}

Line line_of(const Machine& machine, const ColorTables& colors, RenderCache& cache, uint8_t ly) {
  const uint8_t lcdc = machine.mem.io[kLcdc];
  return Line{machine,
              colors,
              cache,
              machine.unsaved.frame_buffer.get() + ly * kFrameWidth,
              ly,
              lcdc,
              lcdc & kLcdcTallSprites ? kTallSpriteRows : kSmallSpriteRows,
              decode_shades(machine.mem.io[kBgp]),
              {decode_shades(machine.mem.io[kObp0]), decode_shades(machine.mem.io[kObp1])},
              colors.screen_row_ruled[ly / kTilePixels]};
}

}  // namespace

template <ProfileRules Rules>
void render_line(const ColorTables& colors, const Machine& machine, uint8_t ly, LineWindow window, RenderCache& cache) {
  // Only a corrupt state (a save state with LY past the picture) could get
  // here with such a line; drawing it would write past the frame buffer.
  if (ly >= kFrameHeight) return;
  const Line line = line_of(machine, colors, cache, ly);
  if (!line_shown<Rules>(machine, line.lcdc)) {
    fill_blank(line);
    return;
  }
  draw_shown_line<Rules>(line, window);
}

void render_line_by_pixels(const ColorTables& colors, const Machine& machine, uint8_t ly, LineWindow window,
                           RenderCache& cache) {
  if (ly >= kFrameHeight) return;
  const Line line = line_of(machine, colors, cache, ly);
  if (!line_shown<HardwareRules>(machine, line.lcdc)) {
    fill_blank(line);
    return;
  }
  draw_line_by_pixels(line, window);
}

template void render_line<SpecifiedRules>(const ColorTables&, const Machine&, uint8_t, LineWindow, RenderCache&);
template void render_line<HardwareRules>(const ColorTables&, const Machine&, uint8_t, LineWindow, RenderCache&);

}  // namespace vantor
