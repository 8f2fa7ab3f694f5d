#include "core/lcd/lcd.h"

#include <algorithm>

#include "core/bus/bus.h"
#include "core/dma/oam_dma.h"
#include "core/machine.h"

namespace vantor {

namespace {

enum LcdMode : uint8_t { kModeHblank = 0, kModeVblank = 1, kModeOamSearch = 2, kModeTransfer = 3 };

constexpr uint8_t kModeBits = 0x03;
constexpr uint8_t kStatWritableBits = 0xF8;
constexpr int kTileWidth = 8;
constexpr int32_t kLastVisibleLine = kFirstVblankLine - 1;
// The console's LY reads 153 only for the first machine cycle of line 153
// and 0 for the rest of it; LYC is compared with what LY reads, so a match
// with 153 lasts that cycle and a match with 0 comes a line early.
constexpr int32_t kLastLineAsItselfClocks = kClocksPerCycle;
// LY between the last V-blank line and line 0, within one call only.
constexpr uint8_t kPassingLine = 255;

bool lcd_on(const Machine& m) { return (m.mem.io[kLcdc] & kLcdcDisplayOn) != 0; }

void set_mode(Machine& m, LcdMode mode) {
  m.mem.io[kStat] = static_cast<uint8_t>((m.mem.io[kStat] & ~kModeBits) | mode);
}

// What the LCD does by each profile's rules: the LYC compare, the V-blank
// lines, the STAT, LYC and WX writes, and the interrupt line.
template <ProfileRules Rules>
struct LcdRules;

// Sets STAT's coincidence bit from LY and LYC; true on a match.
bool lyc_matches(Machine& m) {
  m.mem.io[kStat] &= ~kStatCoincidence;
  if (m.mem.io[kLy] != m.mem.io[kLyc] || !lcd_on(m)) return false;
  m.mem.io[kStat] |= kStatCoincidence;
  return true;
}

// The line is high while any selected condition holds; the console also
// raises it for the OAM selection as V-blank begins.
bool stat_line_level(const Machine& m) {
  if (!lcd_on(m)) return false;
  const uint8_t stat = m.mem.io[kStat];
  switch (stat & kModeBits) {
    case kModeHblank:
      if (stat & kStatHblankSelect) return true;
      break;
    case kModeVblank:
      if (stat & kStatVblankSelect) return true;
      if ((stat & kStatOamSelect) && m.mem.io[kLy] == kFirstVblankLine) return true;
      break;
    case kModeOamSearch:
      if (stat & kStatOamSelect) return true;
      break;
    default: break;
  }
  return (stat & kStatLycSelect) && (stat & kStatCoincidence);
}

void update_stat_line(Machine& m) {
  const bool level = stat_line_level(m);
  if (level && !m.lcd.hw.stat_line) m.mem.io[kIf] |= kIntLcdStat;
  m.lcd.hw.stat_line = level;
}

// After the last V-blank line LY passes through 255 and the loop at once
// treats it as the end of an H-blank, which wraps LY to line 0.
void pass_to_line_0(Machine& m) {
  set_mode(m, kModeHblank);
  m.mem.io[kLy] = kPassingLine;
  m.lcd.window_line = 0;
  m.lcd.hw.window_y_reached = false;
}

// The console starts the window at the first pixel x where x + 7 equals WX.
// The transfer sends its first pixel after two tile fetches, then one pixel
// per clock; the extra clocks that sprites cost are not counted.
constexpr int32_t kClocksBeforeFirstPixel = 12;

int transfer_pixel(const Machine& m) { return kTransferClocks - (m.lcd.lcd_counter + 1) - kClocksBeforeFirstPixel; }

// The OAM search reads two entries per machine cycle, and takes those it
// reads while OAM DMA holds OAM for sprites off the line. Looked at as mode
// 2 begins, before the transfer has run the cycle on, and as mode 3 begins:
// the transfer running then holds the entries of the cycles in which it
// still reads or has read. The line's sprites are drawn by the end of
// mode 3.
constexpr int kEntriesPerCycle = 2;

void follow_oam_search(Machine& m) {
  OamSearchHidden& hidden = m.lcd.hw.search_hidden;
  switch (m.mem.io[kStat] & kModeBits) {
    case kModeOamSearch:
      hidden = {static_cast<uint8_t>(std::min(kOamEntries, kEntriesPerCycle * oam_dma_cycles_to_read(m))), kOamEntries};
      break;
    case kModeTransfer:
      hidden.from = static_cast<uint8_t>(std::max(0, kOamEntries - kEntriesPerCycle * oam_dma_cycles_read(m)));
      break;
    default: hidden = {}; break;
  }
}

template <>
struct LcdRules<SpecifiedRules> {
  // LYC is compared only when lines 0-144 begin, and every match requests
  // the interrupt.
  static void compare_lyc(Machine& m) {
    if (lyc_matches(m)) m.mem.io[kIf] |= kIntLcdStat;
  }

  static void end_vblank_line(Machine& m) {
    if (++m.mem.io[kLy] == kLinesPerFrame) {
      pass_to_line_0(m);
    } else {
      m.lcd.lcd_counter += kLineClocks;
    }
  }

  static void transfer_begins(Machine&) {}
  static void mode_ended(Machine&) {}
  static void restored(Machine&) {}

  // The window shows from line WY down and from WX - 7 across.
  static LineWindow window_on_line(const IoPage& io, const LcdState& lcd, uint8_t ly) {
    if (!(io[kLcdc] & kLcdcWindowOn) || ly < io[kWy]) return {};
    return {static_cast<int16_t>(io[kWx] - kWindowXOffset), lcd.window_line};
  }

  // LYC is not compared on lines 145-153: a game that waits for the
  // interrupt on a V-blank line never gets it.
  static void stat_or_lyc_written(Machine& m) {
    const uint8_t lyc = m.mem.io[kLyc];
    if ((m.mem.io[kStat] & kStatLycSelect) != 0 && lyc > kFirstVblankLine && lyc <= kLastLine) {
      report_hardware_need(m, HardwareNeed::LycInVblank);
    }
  }

  static void wx_written(Machine& m, uint8_t value) { m.mem.io[kWx] = value; }
};

// The console compares LYC on every line and leaves the request to the LCD
// status interrupt line, which it raises on the rising edge of any selected
// condition.
template <>
struct LcdRules<HardwareRules> {
  static void compare_lyc(Machine& m) { lyc_matches(m); }

  // Line 153 in two parts: LY reads 153 for its first machine cycle, then 0
  // until line 0 begins. LY 0 in V-blank is that second part.
  static void end_vblank_line(Machine& m) {
    if (m.mem.io[kLy] == kLastLine || m.mem.io[kLy] == 0) return end_last_line_part(m);
    if (++m.mem.io[kLy] == kLinesPerFrame) return pass_to_line_0(m);
    m.lcd.lcd_counter += m.mem.io[kLy] == kLastLine ? kLastLineAsItselfClocks : kLineClocks;
    compare_lyc(m);
  }

  static void end_last_line_part(Machine& m) {
    if (m.mem.io[kLy] == 0) return pass_to_line_0(m);
    m.mem.io[kLy] = 0;
    m.lcd.lcd_counter += kLineClocks - kLastLineAsItselfClocks;
    compare_lyc(m);
  }

  // A WX write of the line before has had its say.
  static void transfer_begins(Machine& m) { m.lcd.hw.window_left_set = false; }

  // The passage through LY 255 is no H-blank the console has. What the PPU
  // holds goes with the mode.
  static void mode_ended(Machine& m) {
    if (m.mem.io[kLy] != kPassingLine) update_stat_line(m);
    follow_oam_search(m);
    bus_holds_update(m);
  }

  // WY starts the window on the first line whose LY equals it, for the rest
  // of the frame, whatever WY does after; with LCDC bit 0 clear there is no
  // window. At WX 0 the console switches to the window before it drops the
  // pixels the fine scroll hides, so those are window pixels: the window
  // moves left by SCX mod 8 more. A WX written during the line's transfer
  // has decided already.
  static LineWindow window_on_line(const IoPage& io, LcdState& lcd, uint8_t ly) {
    if (ly == io[kWy]) lcd.hw.window_y_reached = true;
    const uint8_t lcdc = io[kLcdc];
    if (!(lcdc & kLcdcBackgroundOn) || !(lcdc & kLcdcWindowOn) || !lcd.hw.window_y_reached) return {};
    int left = io[kWx] - kWindowXOffset;
    if (lcd.hw.window_left_set) {
      left = lcd.hw.window_left;
    } else if (io[kWx] == 0) {
      left -= io[kScx] % kTileWidth;
    }
    return {static_cast<int16_t>(left), lcd.window_line};
  }

  // The coincidence bit and the interrupt line follow at once.
  static void stat_or_lyc_written(Machine& m) {
    compare_lyc(m);
    update_stat_line(m);
  }

  // The coincidence bit and the interrupt line stand as the registers say,
  // without a request: the state keeps whatever IF held. No WX was written
  // during the line's transfer since.
  static void restored(Machine& m) {
    compare_lyc(m);
    m.lcd.hw.stat_line = stat_line_level(m);
    m.lcd.hw.window_left_set = false;
    m.lcd.hw.search_hidden = {};
  }

  // During the pixel transfer only the pixels still to come can start the
  // window: a window already started stays; otherwise the new WX decides, if
  // its pixel is still to come.
  static void wx_written(Machine& m, uint8_t value) {
    if ((m.mem.io[kStat] & kModeBits) == kModeTransfer) {
      const int sent = transfer_pixel(m);
      if (!m.lcd.hw.window_left_set) {
        m.lcd.hw.window_left = static_cast<int16_t>(m.mem.io[kWx] - kWindowXOffset);
        m.lcd.hw.window_left_set = true;
      }
      if (m.lcd.hw.window_left >= sent) {
        const int left = value - kWindowXOffset;
        m.lcd.hw.window_left = static_cast<int16_t>(left >= sent ? left : kNoWindowOnLine);
      }
    }
    m.mem.io[kWx] = value;
  }
};

template <ProfileRules Rules>
void end_hblank(Machine& m) {
  ++m.mem.io[kLy];
  if (m.mem.io[kLy] == kFirstVblankLine) {
    if (lcd_on(m)) m.mem.io[kIf] |= kIntVblank;
    set_mode(m, kModeVblank);
    m.mem.io[kStat] &= ~kStatCoincidence;
    m.lcd.lcd_counter += kLineClocks;
  } else {
    set_mode(m, kModeOamSearch);
    m.lcd.lcd_counter += kOamSearchClocks;
  }
  LcdRules<Rules>::compare_lyc(m);
}

// The line's window is worked out whether or not the frame is drawn, so that
// the window counts its lines in every frame. Kept out of the mode loop: the
// hand-over to the renderer needs a stack frame that the loop's other mode
// ends need not pay for.
template <ProfileRules Rules>
[[gnu::noinline]] void end_transfer(Machine& m, bool render) {
  set_mode(m, kModeHblank);
  m.lcd.lcd_counter += kHblankClocks;
  const uint8_t ly = m.mem.io[kLy];
  const LineWindow window = lcd_window_line<Rules>(m.mem.io, m.lcd, ly);
  if (render) m.hooks->render_line(m, ly, window, Rules{});
  if (m.mem.io[kLy] == kLastVisibleLine) m.lcd.frame_done = 1;
}

// The rules of each profile are chosen once per call, not at every mode end.
template <ProfileRules Rules>
void end_modes(Machine& m, bool render) {
  while (m.lcd.lcd_counter < 0) {
    switch (m.mem.io[kStat] & kModeBits) {
      case kModeOamSearch:
        set_mode(m, kModeTransfer);
        m.lcd.lcd_counter += kTransferClocks;
        LcdRules<Rules>::transfer_begins(m);
        break;
      case kModeTransfer: end_transfer<Rules>(m, render); break;
      case kModeHblank: end_hblank<Rules>(m); break;
      default: LcdRules<Rules>::end_vblank_line(m); break;
    }
    LcdRules<Rules>::mode_ended(m);
  }
}

}  // namespace

template <ProfileRules Rules>
LineWindow lcd_window_line(const IoPage& io, LcdState& lcd, uint8_t ly) {
  // A line the LCD does not show has no window.
  if (!(io[kLcdc] & kLcdcDisplayOn)) return {};
  const LineWindow window = LcdRules<Rules>::window_on_line(io, lcd, ly);
  if (window.shown()) ++lcd.window_line;
  return window;
}

template <ProfileRules Rules>
void lcd_mode_end(Machine& m, bool render) {
  end_modes<Rules>(m, render);
}

// The search's machine cycles count from the one that began mode 2, which
// leaves lcd_counter a cycle short of the mode's length.
int lcd_oam_search_row(const Machine& m) {
  if (!lcd_on(m) || (m.mem.io[kStat] & kModeBits) != kModeOamSearch) return -1;
  const int32_t cycle = (kOamSearchClocks - kClocksPerCycle - m.lcd.lcd_counter) / kClocksPerCycle;
  return std::clamp<int32_t>(cycle, 0, kOamSearchClocks / kClocksPerCycle - 1);
}

void lcd_lcdc_written(Machine& m, uint8_t value) {
  const bool switching_on = (value & kLcdcDisplayOn) != 0 && (m.mem.io[kLcdc] & kLcdcDisplayOn) == 0;
  if (switching_on) {
    m.lcd.window_line = 0;
    m.lcd.hw.window_y_reached = false;
    m.mem.io[kLy] = 0;
    m.hooks->scene_check(m);
  }
  m.mem.io[kLcdc] = value;
}

template <ProfileRules Rules>
void lcd_stat_written(Machine& m, uint8_t value) {
  m.mem.io[kStat] = (value & kStatWritableBits) | (m.mem.io[kStat] & ~kStatWritableBits);
  LcdRules<Rules>::stat_or_lyc_written(m);
}

template <ProfileRules Rules>
void lcd_lyc_written(Machine& m, uint8_t value) {
  m.mem.io[kLyc] = value;
  LcdRules<Rules>::stat_or_lyc_written(m);
}

template <ProfileRules Rules>
void lcd_wx_written(Machine& m, uint8_t value) {
  LcdRules<Rules>::wx_written(m, value);
}

template <ProfileRules Rules>
void lcd_restored(Machine& m) {
  LcdRules<Rules>::restored(m);
}

// The coincidence bit and the interrupt line stand as they would there.
void lcd_hand_over_in_last_line(Machine& m, int32_t clocks_left) {
  set_mode(m, kModeVblank);
  m.mem.io[kLy] = 0;
  m.lcd.lcd_counter = clocks_left;
  LcdRules<HardwareRules>::restored(m);
}

template LineWindow lcd_window_line<SpecifiedRules>(const IoPage&, LcdState&, uint8_t);
template LineWindow lcd_window_line<HardwareRules>(const IoPage&, LcdState&, uint8_t);
template void lcd_mode_end<SpecifiedRules>(Machine&, bool);
template void lcd_mode_end<HardwareRules>(Machine&, bool);
template void lcd_stat_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_stat_written<HardwareRules>(Machine&, uint8_t);
template void lcd_lyc_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_lyc_written<HardwareRules>(Machine&, uint8_t);
template void lcd_wx_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_wx_written<HardwareRules>(Machine&, uint8_t);
template void lcd_restored<SpecifiedRules>(Machine&);
template void lcd_restored<HardwareRules>(Machine&);

}  // namespace vantor
