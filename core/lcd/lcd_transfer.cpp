#include "core/lcd/lcd_transfer.h"

#include <algorithm>
#include <bit>

#include "core/machine.h"

namespace vantor {

namespace {

constexpr int kTilePixels = 8;
// The window's first tile holds the pixels back this long; at WX 0 with a
// fine scroll one dot less, as the dropped pixels are the window's.
constexpr uint8_t kWindowStallDots = 6;
// Every sprite row fetched holds the pixels back this long, and longer when
// the background tile under the sprite's first pixel is still being fetched:
// up to five dots more, by how many of that tile's pixels lie right of the
// sprite's first pixel (less two). Each tile makes a sprite wait so at most
// once. A sprite at X 0 waits as one at the start of its tile.
constexpr uint8_t kSpriteStallDots = 6;
constexpr int kTileFetchOverlap = 2;
// Tiles a sprite's first pixel may fall in, as bits: the background's from
// the one left of the screen on, then the window's.
constexpr int kWindowTileBits = 32;

int first_pixel_dot(const TransferPlan& plan) {
  return kTransferFirstDot + kTransferPixelsAfterDots + plan.fine_scroll;
}

uint8_t sprite_x(const Machine& m, uint8_t entry) { return m.mem.oam[entry * kOamEntryBytes + 1]; }

// The pixel before which a sprite's fetch holds the pixels back: its first,
// or the first of the screen for one hanging over the left edge.
int sprite_pixel(uint8_t x) { return std::max(0, x - kScreenLeft); }

bool fetchable(uint8_t x) { return x < kSpriteXLimit; }

void search_oam(SpriteSearch& search, const Memories& mem, int rows) {
  std::copy_n(mem.oam.begin(), search.oam.size(), search.oam.begin());
  search.rows = rows;
  search.entries.fill(0);
  for (int entry = 0; entry < kOamEntries; ++entry) {
    for (int row = 0; row < rows; ++row) {
      // The line that shows this row; lines wrap at 8 bits.
      const auto ly = static_cast<uint8_t>(mem.oam[entry * kOamEntryBytes] - kSpriteYOffset + row);
      if (ly < kFrameHeight) search.entries[ly] |= uint64_t{1} << entry;
    }
  }
}

// The first ten OAM entries whose rows cross the line, in the order the
// console fetches them: by X, and by entry where X is the same.
void find_sprites(Machine& m, TransferPlan& plan) {
  SpriteSearch& search = m.lcd.hw.sprite_search;
  const int rows = (m.mem.io[kLcdc] & kLcdcTallSprites) ? kTallSpriteRows : kSmallSpriteRows;
  if (search.rows != rows || !std::equal(search.oam.begin(), search.oam.end(), m.mem.oam.begin())) {
    search_oam(search, m.mem, rows);
  }
  plan.sprite_count = 0;
  plan.sprites_found = true;
  const uint8_t ly = m.mem.io[kLy];
  // Those the search read while OAM DMA held OAM are off the line.
  const OamSearchHidden& hidden = m.lcd.hw.search_hidden;
  const uint64_t readable = (uint64_t{1} << hidden.from) - (uint64_t{1} << std::min(hidden.below, hidden.from));
  for (uint64_t entries = ly < kFrameHeight ? search.entries[ly] & readable : 0;
       entries != 0 && plan.sprite_count < kSpritesPerLine; entries &= entries - 1) {
    // Insertion by X keeps entries of the same X in OAM order.
    const auto entry = static_cast<uint8_t>(std::countr_zero(entries));
    int at = plan.sprite_count++;
    for (; at > 0 && sprite_x(m, plan.sprites[at - 1]) > sprite_x(m, entry); --at)
      plan.sprites[at] = plan.sprites[at - 1];
    plan.sprites[at] = entry;
  }
}

uint8_t sprite_stall_dots(const TransferPlan& plan, uint8_t x, uint64_t& tiles_waited_for) {
  int tile = 0;
  int pixel_in_tile = 0;
  const int pixel = x - kScreenLeft;
  if (plan.window_left < kScreenWidth && pixel >= plan.window_left) {
    const int window_pixel = pixel - plan.window_left;
    tile = kWindowTileBits + window_pixel / kTilePixels;
    pixel_in_tile = window_pixel % kTilePixels;
  } else {
    // Counted from the tile left of the screen, the one the fine scroll cuts.
    const int background_pixel = pixel + plan.fine_scroll + kTilePixels;
    tile = background_pixel / kTilePixels;
    pixel_in_tile = background_pixel % kTilePixels;
  }
  const uint64_t bit = uint64_t{1} << tile;
  const bool waited_before = (tiles_waited_for & bit) != 0;
  tiles_waited_for |= bit;
  // A sprite at X 0 finds its tile at its start, whatever the fine scroll.
  const int pixels_right = x == 0 ? kTilePixels - 1 : kTilePixels - 1 - pixel_in_tile;
  const int fetch_left = waited_before ? 0 : std::max(0, pixels_right - kTileFetchOverlap);
  return static_cast<uint8_t>(kSpriteStallDots + fetch_left);
}

void add_stall(TransferPlan& plan, int pixel, uint8_t dots) {
  // Kept in pixel order, which the sprites' X order and the one window stall
  // make a matter of placing the window.
  int at = plan.stall_count;
  while (at > 0 && plan.stalls[at - 1].pixel > pixel) {
    plan.stalls[at] = plan.stalls[at - 1];
    --at;
  }
  plan.stalls[at] = {static_cast<uint8_t>(pixel), dots};
  ++plan.stall_count;
}

uint8_t window_stall_dots(const IoPage& io, const TransferPlan& plan) {
  return io[kWx] == 0 && plan.fine_scroll != 0 ? kWindowStallDots - 1 : kWindowStallDots;
}

// The stalls of pixels from `from` on, by the plan's window and fetched
// sprites; those before it stay as they are.
void plan_stalls_from(const Machine& m, TransferPlan& plan, int from) {
  int kept = 0;
  while (kept < plan.stall_count && plan.stalls[kept].pixel < from) ++kept;
  plan.stall_count = static_cast<uint8_t>(kept);
  if (plan.window_left < kScreenWidth && std::max<int>(plan.window_left, 0) >= from) {
    add_stall(plan, std::max<int>(plan.window_left, 0), window_stall_dots(m.mem.io, plan));
  }
  uint64_t tiles_waited_for = 0;
  for (int i = 0; i < plan.sprite_count; ++i) {
    const uint8_t x = sprite_x(m, plan.sprites[i]);
    if (!fetchable(x) || (plan.fetched & (1u << i)) == 0) continue;
    const uint8_t dots = sprite_stall_dots(plan, x, tiles_waited_for);
    if (sprite_pixel(x) >= from) add_stall(plan, sprite_pixel(x), dots);
  }
}

// The sprites whose pixel is still to come are fetched by LCDC bit 1 as it
// stands now.
void refetch_sprites_from(const Machine& m, TransferPlan& plan, int from) {
  const bool sprites_on = (m.mem.io[kLcdc] & kLcdcSpritesOn) != 0;
  for (int i = 0; i < plan.sprite_count; ++i) {
    if (sprite_pixel(sprite_x(m, plan.sprites[i])) < from) continue;
    const auto bit = static_cast<uint16_t>(1u << i);
    plan.fetched = static_cast<uint16_t>(sprites_on ? plan.fetched | bit : plan.fetched & ~bit);
  }
}

// The first pixel whose wait or sending has not begun by the line's dot
// `dot`: what a write at that dot can still change the timing of.
int pixel_not_begun_at(const TransferPlan& plan, int dot) {
  int waited = 0;
  for (int i = 0; i < plan.stall_count; ++i) {
    const TransferStall& stall = plan.stalls[i];
    if (dot <= first_pixel_dot(plan) + stall.pixel + waited) break;
    waited += stall.dots;
  }
  return std::clamp(dot - first_pixel_dot(plan) - waited, 0, kTransferPixels);
}

}  // namespace

int16_t console_window_left(const IoPage& io, bool y_reached) {
  const uint8_t lcdc = io[kLcdc];
  if (!(lcdc & kLcdcBackgroundOn) || !(lcdc & kLcdcWindowOn) || !y_reached) return kNoWindowOnLine;
  int left = io[kWx] - kWindowXOffset;
  if (io[kWx] == 0) left -= io[kScx] % kTilePixels;
  return static_cast<int16_t>(std::min<int>(left, kNoWindowOnLine));
}

void transfer_plan(Machine& m, bool line_without_sprites) {
  TransferPlan& plan = m.lcd.hw.transfer;
  const IoPage& io = m.mem.io;
  if (io[kLy] == io[kWy]) m.lcd.hw.window_y_reached = true;
  plan.fine_scroll = io[kScx] % kTilePixels;
  plan.window_left = console_window_left(io, m.lcd.hw.window_y_reached);
  // The search costs a look at all of OAM; a line that fetches no sprite
  // looks only if a write lets it fetch some after all.
  plan.sprite_count = 0;
  plan.sprites_found = line_without_sprites;
  if (!line_without_sprites && (io[kLcdc] & kLcdcSpritesOn)) find_sprites(m, plan);
  plan.fetched = (io[kLcdc] & kLcdcSpritesOn) ? static_cast<uint16_t>((1u << plan.sprite_count) - 1) : 0;
  plan.stall_count = 0;
  plan.write_count = 0;
  // Most lines show neither window nor sprites: nothing holds their pixels.
  if (plan.fetched != 0 || plan.window_left < kScreenWidth) plan_stalls_from(m, plan, 0);
}

int transfer_pixel_dot(const TransferPlan& plan, int x) {
  int waited = 0;
  for (int i = 0; i < plan.stall_count && plan.stalls[i].pixel <= x; ++i) waited += plan.stalls[i].dots;
  return first_pixel_dot(plan) + x + waited;
}

int transfer_pixel_at(const TransferPlan& plan, int dot) {
  int waited = 0;
  for (int i = 0; i < plan.stall_count; ++i) {
    const TransferStall& stall = plan.stalls[i];
    const int sent = first_pixel_dot(plan) + stall.pixel + waited + stall.dots;
    if (dot <= sent) return std::clamp(dot - first_pixel_dot(plan) - waited, 0, static_cast<int>(stall.pixel));
    waited += stall.dots;
  }
  return std::clamp(dot - first_pixel_dot(plan) - waited, 0, kTransferPixels);
}

void transfer_note_write(TransferPlan& plan, const IoPage& io, uint8_t offset, uint8_t value, int dot) {
  const int pixel = transfer_pixel_at(plan, dot);
  if (pixel >= kTransferPixels || plan.write_count == TransferPlan::kMaxWrites) return;
  plan.writes[plan.write_count++] = {static_cast<uint8_t>(pixel), offset, value, io[offset]};
}

int transfer_replan(Machine& m, int dot) {
  TransferPlan& plan = m.lcd.hw.transfer;
  const int from = pixel_not_begun_at(plan, dot);
  // A window already begun stays; one still to come starts where the new
  // registers say, if that pixel is still to come.
  if (plan.window_left >= kScreenWidth || std::max<int>(plan.window_left, 0) >= from) {
    const int16_t left = console_window_left(m.mem.io, m.lcd.hw.window_y_reached);
    plan.window_left = left < kScreenWidth && std::max<int>(left, 0) >= from ? left : kNoWindowOnLine;
  }
  if (!plan.sprites_found && (m.mem.io[kLcdc] & kLcdcSpritesOn)) find_sprites(m, plan);
  refetch_sprites_from(m, plan, from);
  plan_stalls_from(m, plan, from);
  return transfer_end_dot(plan);
}

}  // namespace vantor
