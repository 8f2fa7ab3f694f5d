// The LCD controller's progress through the frame, and the picture it draws.
#pragma once

#include <array>
#include <cstdint>

#include "core/bus/memories.h"

namespace vantor {

// Each frame_buffer row is wider than the screen: the renderer draws whole
// 8-pixel tile rows, so a background tile scrolled partly off the left edge,
// a sprite at X 1-7 or one running past the right edge lands in the margin on
// either side instead of being clipped pixel by pixel. The picture itself is
// columns kScreenLeft to kScreenLeft + kScreenWidth - 1; a line reaches
// column 175 at most, well inside the 256 (the renderer checks both margins).
inline constexpr int kFrameWidth = 256;   // pixels per frame_buffer row
inline constexpr int kFrameHeight = 144;  // rows of frame_buffer
inline constexpr int kScreenWidth = 160;  // visible columns of each row
inline constexpr int kScreenHeight = kFrameHeight;
inline constexpr int kScreenLeft = 8;     // column of screen pixel x = 0
inline constexpr int kWindowXOffset = 7;  // WX of a window at the left edge

// The sprite table as the LCD reads it (core/bus/memories.h): Y, X, tile
// and attributes, Y and X offset so that 0 hides a sprite above or left of
// the screen.
inline constexpr int kSpriteYOffset = 16;
inline constexpr int kSpriteXLimit = kScreenWidth + kScreenLeft;  // X at or past this is off screen
inline constexpr int kSmallSpriteRows = 8;
inline constexpr int kTallSpriteRows = 16;
// The console draws at most this many sprites on a line.
inline constexpr int kSpritesPerLine = 10;

inline constexpr int16_t kNoWindowOnLine = 255;

// Where the hardware profile's LCD stands in its line. Each part ends at a
// dot of the line; the STAT mode of each is given beside it.
enum class LinePhase : uint8_t {
  kOamScan,         // lines 0-143 from dot 0 to 80: mode 2
  kTransfer,        // from dot 80 until the line's last pixel is out: mode 3
  kHblank,          // the rest of lines 0-143: mode 0
  kFirstLine,       // line 0 after the LCD is switched on, up to its transfer: mode 0, no sprite search
  kVblank,          // lines 144-152: mode 1
  kLastLine,        // the first four dots of line 153, LY reading 153: mode 1
  kLastLineAsZero,  // the rest of line 153, LY reading 0: mode 1
  kOff,             // the LCD switched off: mode 0, LY 0, the screen blank
};

// A write during a line's pixel transfer to a register that the pixels read
// as they go: it holds from pixel on. The value before is kept so that the
// line can be drawn from the registers as they stood when it began.
struct TransferWrite {
  uint8_t pixel = 0;
  uint8_t offset = 0;
  uint8_t value = 0;
  uint8_t old_value = 0;
};

// What lengthens the transfer: before the pixel `pixel` is sent, the
// pixels wait `dots` dots for a sprite's or the window's tiles.
struct TransferStall {
  uint8_t pixel = 0;
  uint8_t dots = 0;
};

// The console's pixel transfer of the current line as it was worked out when
// it began (and again after a write that changes it): the sprites found on
// the line, the window's start and every stall, from which the dot of each
// pixel and the end of the transfer follow.
struct TransferPlan {
  // The first ten OAM entries whose rows cross the line, ordered by X and
  // then by entry: the order in which the console fetches them.
  std::array<uint8_t, kSpritesPerLine> sprites{};
  uint8_t sprite_count = 0;
  // Whether they were looked for: with LCDC bit 1 clear as the transfer
  // begins, only when a write sets it during the transfer.
  bool sprites_found = false;
  // Bit i: the i-th of those sprites is fetched (LCDC bit 1 was set when its
  // pixel came).
  uint16_t fetched = 0;
  // SCX mod 8 as the transfer began: pixels dropped from the first tile.
  uint8_t fine_scroll = 0;
  // The window's first screen column on this line, kNoWindowOnLine for none.
  int16_t window_left = kNoWindowOnLine;
  std::array<TransferStall, kSpritesPerLine + 1> stalls{};
  uint8_t stall_count = 0;
  // The writes made during this transfer, in the order they came.
  static constexpr int kMaxWrites = 40;  // the transfer's longest 295 dots, one write per 8 dots at most
  std::array<TransferWrite, kMaxWrites> writes{};
  uint8_t write_count = 0;
};

// The lines that each OAM entry's rows cross, kept with the OAM and the
// sprite height they were found for, so that the sprite search of a line is
// a look-up while OAM stays the same: games rewrite it once a frame at most.
struct SpriteSearch {
  std::array<uint8_t, kOamEntries * kOamEntryBytes> oam{};
  int rows = 0;                                  // 0: nothing found yet
  std::array<uint64_t, kFrameHeight> entries{};  // bit e set: entry e crosses the line
};

// The entries of the sprite table that a line's OAM search read while OAM
// DMA held OAM, and so took for sprites off the line: those below `below`
// and those from `from` on. The search reads two entries per machine cycle.
struct OamSearchHidden {
  uint8_t below = 0;
  uint8_t from = kOamEntries;

  bool hides(int entry) const { return entry < below || entry >= from; }
};

struct LcdState {
  int32_t frame_done = 0;
  int32_t lcd_counter = 0;
  // The row of the window the next line that shows it shows: the window
  // counts its own lines, so it resumes where it stopped when it was hidden
  // for some lines.
  uint8_t window_line = 0;

  // In the hardware profile lcd_counter is one less than the dots left in
  // the current part of the line, so that a part ends on its last dot's
  // clock and the processor, which looks at the LCD just before the clock
  // of its access, sees what it did up to the dot before.
  struct Hardware {
    LinePhase phase = LinePhase::kHblank;
    // The part before this one, and STAT as it read then: what the processor
    // sees on the dot at which a part begins.
    LinePhase phase_before = LinePhase::kHblank;
    uint8_t stat_before = 0;
    // The dots of the line at which the current part began and ends.
    int16_t phase_start = 0;
    int16_t phase_end = 0;
    // The window starts on the first line whose LY equals WY and stays on
    // for the rest of the frame, whatever WY does after.
    bool window_y_reached = false;
    // The LCD status interrupt line: the OR of the conditions STAT selects.
    // Only its rising edge requests the interrupt.
    bool stat_line = false;
    // The console does not show the frame in which the LCD was switched on:
    // its lines are drawn blank.
    bool frame_hidden = false;
    TransferPlan transfer;
    SpriteSearch sprite_search;
    // The current line's OAM search, from the start of its mode 2 to the end
    // of its pixel transfer.
    OamSearchHidden search_hidden;
  };
  Hardware hw;
};

// The window on one line of the picture, as the LCD works it out at the end
// of the line's pixel transfer: the screen column of its first pixel, right
// of the screen when the line does not show it, and the row of the window
// it shows there.
struct LineWindow {
  int16_t left = kNoWindowOnLine;
  uint8_t row = 0;

  bool shown() const { return left < kScreenWidth; }
};

}  // namespace vantor
