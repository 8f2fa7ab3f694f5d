// The LCD controller's progress through the frame, and the picture it draws.
#pragma once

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

  struct Hardware {
    // The window starts on the first line whose LY equals WY and stays on
    // for the rest of the frame, whatever WY does after.
    bool window_y_reached = false;
    // The LCD status interrupt line: the OR of the conditions STAT selects.
    // Only its rising edge requests the interrupt.
    bool stat_line = false;
    // WX written while the current line's pixels were being sent: the
    // screen column where that line's window starts, as the console's
    // pixel-by-pixel match of WX decides it (kNoWindowOnLine when the new WX
    // lies behind the pixels already sent).
    bool window_left_set = false;
    int16_t window_left = 0;
    // The current line's OAM search, from the start of its mode 2 to the end
    // of its pixel transfer.
    OamSearchHidden search_hidden;
  };
  Hardware hw;
};

inline constexpr int16_t kNoWindowOnLine = 255;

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
