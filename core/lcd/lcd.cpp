#include "core/lcd/lcd.h"

#include "core/machine.h"

namespace vantor {

namespace {

enum LcdMode : uint8_t { kModeHblank = 0, kModeVblank = 1, kModeOamSearch = 2, kModeTransfer = 3 };

constexpr uint8_t kModeBits = 0x03;
constexpr uint8_t kCoincidenceBit = 0x04;
constexpr uint8_t kLastVisibleLine = 143;
constexpr uint8_t kFirstVblankLine = 144;

bool lcd_on(const Machine& m) { return (m.mem.io[kLcdc] & kLcdcDisplayOn) != 0; }

void set_mode(Machine& m, LcdMode mode) {
  m.mem.io[kStat] = static_cast<uint8_t>((m.mem.io[kStat] & ~kModeBits) | mode);
}

// LYC is compared only when lines 0-144 begin.
void compare_lyc(Machine& m) {
  m.mem.io[kStat] &= ~kCoincidenceBit;
  if (m.mem.io[kLy] == m.mem.io[kLyc] && lcd_on(m)) {
    m.mem.io[kStat] |= kCoincidenceBit;
    m.mem.io[kIf] |= kIntLcdStat;
  }
}

void end_transfer(Machine& m, bool render) {
  set_mode(m, kModeHblank);
  m.lcd.lcd_counter += kHblankClocks;
  if (render) m.hooks->render_line(m);
  if (m.mem.io[kLy] == kLastVisibleLine) m.lcd.frame_done = 1;
}

void end_hblank(Machine& m) {
  ++m.mem.io[kLy];
  if (m.mem.io[kLy] == kFirstVblankLine) {
    if (lcd_on(m)) m.mem.io[kIf] |= kIntVblank;
    set_mode(m, kModeVblank);
    m.mem.io[kStat] &= ~kCoincidenceBit;
    m.lcd.lcd_counter += kLineClocks;
  } else {
    set_mode(m, kModeOamSearch);
    m.lcd.lcd_counter += kOamSearchClocks;
  }
  compare_lyc(m);
}

// After the last V-blank line LY passes through 255 and the loop at once
// treats it as the end of an H-blank, which wraps LY to line 0.
void end_vblank_line(Machine& m) {
  ++m.mem.io[kLy];
  if (m.mem.io[kLy] == kLinesPerFrame) {
    set_mode(m, kModeHblank);
    m.mem.io[kLy] = 255;
    m.lcd.window_line = 0;
  } else {
    m.lcd.lcd_counter += kLineClocks;
  }
}

}  // namespace

void lcd_mode_end(Machine& m, bool render) {
  while (m.lcd.lcd_counter < 0) {
    switch (m.mem.io[kStat] & kModeBits) {
      case kModeOamSearch:
        set_mode(m, kModeTransfer);
        m.lcd.lcd_counter += kTransferClocks;
        break;
      case kModeTransfer: end_transfer(m, render); break;
      case kModeHblank: end_hblank(m); break;
      default: end_vblank_line(m); break;
    }
  }
}

}  // namespace vantor
