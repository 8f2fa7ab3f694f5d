#include "core/lcd.h"

#include "core/machine.h"

namespace vantor {

namespace {

enum LcdMode : uint8_t { kModeHblank = 0, kModeVblank = 1, kModeOamSearch = 2, kModeTransfer = 3 };

constexpr uint8_t kModeBits = 0x03;
constexpr uint8_t kCoincidenceBit = 0x04;
constexpr uint8_t kLastVisibleLine = 143;
constexpr uint8_t kFirstVblankLine = 144;

bool lcd_on(const Machine& m) { return (m.io[kLcdc] & kLcdcDisplayOn) != 0; }

void set_mode(Machine& m, LcdMode mode) { m.io[kStat] = static_cast<uint8_t>((m.io[kStat] & ~kModeBits) | mode); }

// LYC is compared only when lines 0-144 begin.
void compare_lyc(Machine& m) {
  m.io[kStat] &= ~kCoincidenceBit;
  if (m.io[kLy] == m.io[kLyc] && lcd_on(m)) {
    m.io[kStat] |= kCoincidenceBit;
    m.io[kIf] |= kIntLcdStat;
  }
}

void end_transfer(Machine& m, bool render) {
  set_mode(m, kModeHblank);
  m.lcd_counter += kHblankClocks;
  if (render) m.hooks->render_line(m);
  if (m.io[kLy] == kLastVisibleLine) m.frame_done = 1;
}

void end_hblank(Machine& m) {
  ++m.io[kLy];
  if (m.io[kLy] == kFirstVblankLine) {
    if (lcd_on(m)) m.io[kIf] |= kIntVblank;
    set_mode(m, kModeVblank);
    m.io[kStat] &= ~kCoincidenceBit;
    m.lcd_counter += kLineClocks;
  } else {
    set_mode(m, kModeOamSearch);
    m.lcd_counter += kOamSearchClocks;
  }
  compare_lyc(m);
}

// After the last V-blank line LY passes through 255 and the loop at once
// treats it as the end of an H-blank, which wraps LY to line 0.
void end_vblank_line(Machine& m) {
  ++m.io[kLy];
  if (m.io[kLy] == kLinesPerFrame) {
    set_mode(m, kModeHblank);
    m.io[kLy] = 255;
    m.window_line = 0;
  } else {
    m.lcd_counter += kLineClocks;
  }
}

}  // namespace

void lcd_mode_end(Machine& m, bool render) {
  while (m.lcd_counter < 0) {
    switch (m.io[kStat] & kModeBits) {
      case kModeOamSearch:
        set_mode(m, kModeTransfer);
        m.lcd_counter += kTransferClocks;
        break;
      case kModeTransfer: end_transfer(m, render); break;
      case kModeHblank: end_hblank(m); break;
      default: end_vblank_line(m); break;
    }
  }
}

}  // namespace vantor
