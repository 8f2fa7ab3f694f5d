#include "core/lcd/lcd.h"

#include <algorithm>

#include "core/bus/bus.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd_transfer.h"
#include "core/machine.h"

namespace vantor {

namespace {

enum LcdMode : uint8_t { kModeHblank = 0, kModeVblank = 1, kModeOamSearch = 2, kModeTransfer = 3 };

constexpr uint8_t kModeBits = 0x03;
constexpr uint8_t kStatWritableBits = 0xF8;
constexpr uint8_t kStatSelectBits = kStatHblankSelect | kStatVblankSelect | kStatOamSelect | kStatLycSelect;
constexpr uint8_t kStatLcdBits = kModeBits | kStatCoincidence;
constexpr int32_t kLastVisibleLine = kFirstVblankLine - 1;
// LY between the last V-blank line and line 0, within one call only.
constexpr uint8_t kPassingLine = 255;

bool lcd_on(const Machine& m) { return (m.mem.io[kLcdc] & kLcdcDisplayOn) != 0; }

void set_mode(Machine& m, LcdMode mode) {
  m.mem.io[kStat] = static_cast<uint8_t>((m.mem.io[kStat] & ~kModeBits) | mode);
}

// Sets STAT's coincidence bit from LY and LYC; true on a match.
bool lyc_matches(Machine& m) {
  m.mem.io[kStat] &= ~kStatCoincidence;
  if (m.mem.io[kLy] != m.mem.io[kLyc] || !lcd_on(m)) return false;
  m.mem.io[kStat] |= kStatCoincidence;
  return true;
}

// What the LCD does by each profile's rules: the mode ends, the LYC compare,
// the STAT, LYC, LCDC and the pixel registers' writes, and the interrupt
// line.
template <ProfileRules Rules>
struct LcdRules;

// ---- The specified LCD ---------------------------------------------------

// After the last V-blank line LY passes through 255 and the loop at once
// treats it as the end of an H-blank, which wraps LY to line 0.
void pass_to_line_0(Machine& m) {
  set_mode(m, kModeHblank);
  m.mem.io[kLy] = kPassingLine;
  m.lcd.window_line = 0;
}

// LYC is compared only when lines 0-144 begin, and every match requests
// the interrupt.
void compare_lyc_at_line_start(Machine& m) {
  if (lyc_matches(m)) m.mem.io[kIf] |= kIntLcdStat;
}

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
  compare_lyc_at_line_start(m);
}

void end_vblank_line(Machine& m) {
  if (++m.mem.io[kLy] == kLinesPerFrame) {
    pass_to_line_0(m);
  } else {
    m.lcd.lcd_counter += kLineClocks;
  }
}

// The line's window is worked out whether or not the frame is drawn, so that
// the window counts its lines in every frame. The hand-over to the renderer
// comes last, with the window in a register, so that nothing of the line
// has to be kept or read again across the call.
void end_transfer(Machine& m, bool render) {
  set_mode(m, kModeHblank);
  m.lcd.lcd_counter += kHblankClocks;
  const uint8_t ly = m.mem.io[kLy];
  if (ly == kLastVisibleLine) m.lcd.frame_done = 1;
  const LineWindow window = lcd_window_line<SpecifiedRules>(m.mem.io, m.lcd, ly);
  if (render) m.hooks->render_line(m, ly, window, SpecifiedRules{});
}

// The OAM search reads two entries per machine cycle, and takes those it
// reads while OAM DMA holds OAM for sprites off the line. Looked at as the
// search begins, before the transfer has run the cycle on, and as the pixel
// transfer begins, before its sprites are planned: the transfer running then
// holds the entries of the cycles in which it still reads or has read.
constexpr int kEntriesPerCycle = 2;

void hide_entries_as_search_begins(Machine& m) {
  m.lcd.hw.search_hidden = {static_cast<uint8_t>(std::min(kOamEntries, kEntriesPerCycle * oam_dma_cycles_to_read(m))),
                            kOamEntries};
}

void hide_entries_as_transfer_begins(Machine& m) {
  OamSearchHidden& hidden = m.lcd.hw.search_hidden;
  hidden.from = static_cast<uint8_t>(std::max(0, kOamEntries - kEntriesPerCycle * oam_dma_cycles_read(m)));
}

template <>
struct LcdRules<SpecifiedRules> {
  // lcd_step calls only once the counter has gone negative, so the first
  // mode end needs no test.
  static void end_modes(Machine& m, bool render) {
    do {
      switch (m.mem.io[kStat] & kModeBits) {
        case kModeOamSearch:
          set_mode(m, kModeTransfer);
          m.lcd.lcd_counter += kTransferClocks;
          break;
        case kModeTransfer: end_transfer(m, render); break;
        case kModeHblank: end_hblank(m); break;
        default: end_vblank_line(m); break;
      }
    } while (m.lcd.lcd_counter < 0);
  }

  static uint8_t stat_read(const Machine& m) { return m.mem.io[kStat]; }

  static void lcdc_written(Machine& m, uint8_t value) {
    const bool switching_on = (value & kLcdcDisplayOn) != 0 && !lcd_on(m);
    if (switching_on) {
      m.lcd.window_line = 0;
      m.mem.io[kLy] = 0;
      m.hooks->scene_check(m);
    }
    m.mem.io[kLcdc] = value;
  }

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
  static void stat_write_begins(Machine&) {}

  static void register_written(Machine& m, uint8_t offset, uint8_t value) { m.mem.io[offset] = value; }
};

// ---- The console's LCD ---------------------------------------------------
//
// A line of 456 dots: the OAM search from dot 0 to 80, the pixel transfer
// from 80 until its last pixel is out (252 at the soonest), the H-blank to
// the line's end; ten V-blank lines, of which line 153 shows LY 153 for its
// first four dots only. A part of the line ends on the clock of its last dot
// (lcd_counter is one less than the dots left), and the processor, which
// looks just before the clock of each access, sees the dot before: STAT
// shows each change a machine cycle late when it falls on the clock of an
// access, while the interrupt it raises is there for the processor at once.

// The dot of line 0 on which the LCD switched on stands: the console starts
// it four dots in, without an OAM search.
constexpr int kSwitchOnDot = 4;
// LY reads 153 for the first machine cycle of line 153 only; LYC is compared
// with what LY reads, so a match with 153 lasts that cycle and a match with
// 0 comes a line early.
constexpr int kLastLineAsItselfDots = 4;
// The frame ends, for whoever runs frames, where line 143's pixels end at the
// soonest; with the LCD off a blank frame ends there every frame.
constexpr int32_t kFrameEndDot = kLastVisibleLine * kLineClocks + kTransferFirstDot + kTransferClocks;

// The current part of the line began on this very dot: the processor still
// sees the one before.
bool just_begun(const LcdState& lcd) {
  return lcd.hw.phase != LinePhase::kOff && lcd_line_dot(lcd) == lcd.hw.phase_start;
}

LinePhase seen_phase(const LcdState& lcd) { return just_begun(lcd) ? lcd.hw.phase_before : lcd.hw.phase; }

// The part of the line from dot start to end begins; the one before ended
// on dot start, which for a new line is dot 456 of the last.
void begin_phase(Machine& m, LinePhase phase, int start, int end) {
  LcdState::Hardware& hw = m.lcd.hw;
  hw.phase_before = hw.phase;
  hw.stat_before = m.mem.io[kStat];
  hw.phase = phase;
  hw.phase_start = static_cast<int16_t>(start);
  hw.phase_end = static_cast<int16_t>(end);
  m.lcd.lcd_counter += end - start;
}

// The console keeps the LCD status interrupt line high while any selected
// condition holds: the mode's, raised with the part of the line (the
// transfer and the first line after switching on raise none), the OAM
// selection as V-blank begins too, and LY=LYC.
bool stat_line_level(const Machine& m) {
  const uint8_t stat = m.mem.io[kStat];
  if ((stat & kStatLycSelect) && (stat & kStatCoincidence)) return true;
  switch (m.lcd.hw.phase) {
    case LinePhase::kOamScan: return (stat & kStatOamSelect) != 0;
    case LinePhase::kHblank: return (stat & kStatHblankSelect) != 0;
    case LinePhase::kVblank:
    case LinePhase::kLastLine:
    case LinePhase::kLastLineAsZero:
      return (stat & kStatVblankSelect) || ((stat & kStatOamSelect) && m.mem.io[kLy] == kFirstVblankLine);
    default: return false;
  }
}

// Only the line's rising edge requests the interrupt.
void update_stat_line(Machine& m) {
  const bool level = stat_line_level(m);
  if (level && !m.lcd.hw.stat_line) m.mem.io[kIf] |= kIntLcdStat;
  m.lcd.hw.stat_line = level;
}

void compare_and_update(Machine& m) {
  lyc_matches(m);
  update_stat_line(m);
}

// A line with a new LY begins. The console moves LY two dots before the
// line's first dot and holds LY=LYC false until the line's first dot
// compares the new LY: on that dot the processor sees neither the old
// match nor the new one.
void begin_line(Machine& m, LinePhase phase, int end) {
  begin_phase(m, phase, 0, end);
  m.lcd.hw.stat_before &= ~kStatCoincidence;
}

void begin_transfer(Machine& m, bool line_without_sprites) {
  hide_entries_as_transfer_begins(m);
  transfer_plan(m, line_without_sprites);
  begin_phase(m, LinePhase::kTransfer, kTransferFirstDot, transfer_end_dot(m.lcd.hw.transfer));
  set_mode(m, kModeTransfer);
  update_stat_line(m);
  // Video RAM is held from here on, OAM since the search; the H-blank keeps
  // both to the line's end.
  bus_holds_update(m);
}

// Kept out of the mode loop for the stack frame the renderer's call needs.
[[gnu::noinline]] void end_console_transfer(Machine& m, bool render) {
  begin_phase(m, LinePhase::kHblank, m.lcd.hw.phase_end, kLineClocks);
  set_mode(m, kModeHblank);
  const uint8_t ly = m.mem.io[kLy];
  const LineWindow window{m.lcd.hw.transfer.window_left, m.lcd.window_line};
  if (window.shown()) ++m.lcd.window_line;
  if (render) m.hooks->render_line(m, ly, window, HardwareRules{});
  m.lcd.hw.transfer.write_count = 0;
  m.lcd.hw.search_hidden = {};
  if (ly == kLastVisibleLine) m.lcd.frame_done = 1;
  update_stat_line(m);
}

void end_visible_line(Machine& m) {
  if (++m.mem.io[kLy] == kFirstVblankLine) {
    begin_line(m, LinePhase::kVblank, kLineClocks);
    set_mode(m, kModeVblank);
    m.mem.io[kIf] |= kIntVblank;
  } else {
    begin_line(m, LinePhase::kOamScan, kTransferFirstDot);
    set_mode(m, kModeOamSearch);
    hide_entries_as_search_begins(m);
  }
  compare_and_update(m);
  // OAM held for the search, or nothing in V-blank.
  bus_holds_update(m);
}

void end_console_vblank_line(Machine& m) {
  if (++m.mem.io[kLy] == kLastLine) {
    begin_line(m, LinePhase::kLastLine, kLastLineAsItselfDots);
  } else {
    begin_line(m, LinePhase::kVblank, kLineClocks);
  }
  compare_and_update(m);
}

void end_last_line_as_itself(Machine& m) {
  m.mem.io[kLy] = 0;
  begin_phase(m, LinePhase::kLastLineAsZero, kLastLineAsItselfDots, kLineClocks);
  compare_and_update(m);
}

// Line 0 keeps the LY and the match of line 153's end. A frame shown begins.
void begin_frame(Machine& m) {
  begin_phase(m, LinePhase::kOamScan, 0, kTransferFirstDot);
  set_mode(m, kModeOamSearch);
  hide_entries_as_search_begins(m);
  m.lcd.window_line = 0;
  m.lcd.hw.window_y_reached = false;
  m.lcd.hw.frame_hidden = false;
  update_stat_line(m);
  // OAM held for the search.
  bus_holds_update(m);
}

// With the LCD off the screen shows nothing: a blank frame, once a frame.
void end_blank_frame(Machine& m, bool render) {
  if (render) {
    for (int ly = 0; ly < kScreenHeight; ++ly) m.hooks->render_line(m, static_cast<uint8_t>(ly), {}, HardwareRules{});
  }
  m.lcd.frame_done = 1;
  m.lcd.lcd_counter += kFrameClocks;
}

int current_line(const Machine& m) {
  const LinePhase phase = m.lcd.hw.phase;
  return phase == LinePhase::kLastLine || phase == LinePhase::kLastLineAsZero ? kLastLine : m.mem.io[kLy];
}

// The dots from now until the frame would have ended.
int32_t dots_to_frame_end(const Machine& m) {
  const int32_t now = current_line(m) * kLineClocks + lcd_line_dot(m.lcd);
  const int32_t dots = kFrameEndDot - now;
  return dots > 0 ? dots : dots + kFrameClocks;
}

// The console's LCD stops: LY reads 0 and STAT mode 0, LY=LYC keeps what it
// was and so does the interrupt line, as nothing compares or selects any
// more. The frames go on, blank.
void switch_off(Machine& m) {
  LcdState::Hardware& hw = m.lcd.hw;
  const int32_t dots = dots_to_frame_end(m);
  hw.phase = hw.phase_before = LinePhase::kOff;
  hw.phase_start = 0;
  hw.phase_end = 0;
  m.lcd.lcd_counter = dots - 1;
  hw.transfer.write_count = 0;
  hw.search_hidden = {};
  m.mem.io[kLy] = 0;
  set_mode(m, kModeHblank);
}

// The LCD starts on line 0, four dots in, in mode 0 until its transfer, LY
// compared with LYC at once; the frame it begins is not shown.
void switch_on(Machine& m) {
  LcdState::Hardware& hw = m.lcd.hw;
  m.lcd.window_line = 0;
  hw.window_y_reached = false;
  hw.frame_hidden = true;
  m.mem.io[kLy] = 0;
  hw.phase = LinePhase::kOff;
  hw.phase_end = 0;
  m.lcd.lcd_counter = -kSwitchOnDot - 1;
  begin_phase(m, LinePhase::kFirstLine, 0, kTransferFirstDot);
  set_mode(m, kModeHblank);
  compare_and_update(m);
}

// A loaded state says the mode and LY; the part of the line that shows them
// goes on where it is, or else starts where they begin.
LcdMode phase_mode(LinePhase phase) {
  switch (phase) {
    case LinePhase::kOamScan: return kModeOamSearch;
    case LinePhase::kTransfer: return kModeTransfer;
    case LinePhase::kVblank:
    case LinePhase::kLastLine:
    case LinePhase::kLastLineAsZero: return kModeVblank;
    default: return kModeHblank;
  }
}

// Starts the part of the line at its dot start, as if the last had just
// ended there, seen as itself from the start.
void start_phase_at(Machine& m, LinePhase phase, int start, int end) {
  m.lcd.hw.phase_end = static_cast<int16_t>(start);
  m.lcd.lcd_counter = -1;
  begin_phase(m, phase, start, end);
  m.lcd.hw.phase_before = phase;
}

void start_phase_of_mode(Machine& m) {
  const uint8_t ly = m.mem.io[kLy];
  const uint8_t mode = m.mem.io[kStat] & kModeBits;
  if (ly == kLastLine) {
    start_phase_at(m, LinePhase::kLastLine, 0, kLastLineAsItselfDots);
  } else if (ly == 0 && mode == kModeVblank) {
    start_phase_at(m, LinePhase::kLastLineAsZero, kLastLineAsItselfDots, kLineClocks);
  } else if (ly >= kFirstVblankLine) {
    start_phase_at(m, LinePhase::kVblank, 0, kLineClocks);
  } else if (mode == kModeOamSearch) {
    start_phase_at(m, LinePhase::kOamScan, 0, kTransferFirstDot);
  } else if (mode == kModeTransfer) {
    transfer_plan(m, false);
    start_phase_at(m, LinePhase::kTransfer, kTransferFirstDot, transfer_end_dot(m.lcd.hw.transfer));
  } else {
    start_phase_at(m, LinePhase::kHblank, kTransferFirstDot + kTransferClocks, kLineClocks);
  }
}

template <>
struct LcdRules<HardwareRules> {
  static void end_modes(Machine& m, bool render) {
    while (m.lcd.lcd_counter < 0) {
      switch (m.lcd.hw.phase) {
        case LinePhase::kOamScan: begin_transfer(m, false); break;
        case LinePhase::kFirstLine: begin_transfer(m, true); break;
        case LinePhase::kTransfer: end_console_transfer(m, render); break;
        case LinePhase::kHblank: end_visible_line(m); break;
        case LinePhase::kVblank: end_console_vblank_line(m); break;
        case LinePhase::kLastLine: end_last_line_as_itself(m); break;
        case LinePhase::kLastLineAsZero: begin_frame(m); break;
        case LinePhase::kOff: end_blank_frame(m, render); break;
      }
    }
  }

  static uint8_t stat_read(const Machine& m) {
    const uint8_t stat = m.mem.io[kStat];
    if (!just_begun(m.lcd)) return stat;
    return static_cast<uint8_t>((stat & ~kStatLcdBits) | (m.lcd.hw.stat_before & kStatLcdBits));
  }

  static void lcdc_written(Machine& m, uint8_t value) {
    const bool on = (value & kLcdcDisplayOn) != 0;
    if (on == lcd_on(m)) return register_written(m, kLcdc, value);
    if (on) m.hooks->scene_check(m);
    m.mem.io[kLcdc] = value;
    if (on) {
      switch_on(m);
    } else {
      switch_off(m);
    }
  }

  // The coincidence bit and the interrupt line stand as the registers say,
  // without a request: the state keeps whatever IF held. With the LCD off
  // nothing compares or selects, so both keep what they were.
  static void restored(Machine& m) {
    if (!lcd_on(m)) {
      if (m.lcd.hw.phase != LinePhase::kOff) switch_off(m);
      return;
    }
    if (m.lcd.hw.phase == LinePhase::kOff || phase_mode(m.lcd.hw.phase) != (m.mem.io[kStat] & kModeBits)) {
      start_phase_of_mode(m);
    }
    lyc_matches(m);
    m.lcd.hw.stat_line = stat_line_level(m);
  }

  // WY starts the window on the first line whose LY equals it, for the rest
  // of the frame, whatever WY does after.
  static LineWindow window_on_line(const IoPage& io, LcdState& lcd, uint8_t ly) {
    if (ly == io[kWy]) lcd.hw.window_y_reached = true;
    return {console_window_left(io, lcd.hw.window_y_reached), lcd.window_line};
  }

  // While the LCD is off nothing compares LY with LYC or selects a
  // condition.
  static void stat_or_lyc_written(Machine& m) {
    if (m.lcd.hw.phase != LinePhase::kOff) compare_and_update(m);
  }

  // The DMG's STAT write selects every condition for a cycle before the
  // value written: the interrupt line rises in any mode but the pixel
  // transfer's, or on a match, whatever is written.
  static void stat_write_begins(Machine& m) {
    if (m.lcd.hw.phase == LinePhase::kOff) return;
    const uint8_t stat = m.mem.io[kStat];
    m.mem.io[kStat] = stat | kStatSelectBits;
    update_stat_line(m);
    m.mem.io[kStat] = stat;
  }

  // During the transfer a write holds from the pixel being sent; LCDC and
  // WX may move the window and the sprite fetches still to come, and with
  // them the transfer's end.
  static void register_written(Machine& m, uint8_t offset, uint8_t value) {
    if (m.lcd.hw.phase != LinePhase::kTransfer) {
      m.mem.io[offset] = value;
      return;
    }
    const int dot = lcd_line_dot(m.lcd);
    transfer_note_write(m.lcd.hw.transfer, m.mem.io, offset, value, dot);
    m.mem.io[offset] = value;
    if (offset != kLcdc && offset != kWx) return;
    m.lcd.hw.phase_end = static_cast<int16_t>(transfer_replan(m, dot));
    m.lcd.lcd_counter = m.lcd.hw.phase_end - dot - 1;
  }
};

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
  LcdRules<Rules>::end_modes(m, render);
}

// The search reads a row per machine cycle from the line's first dot.
int lcd_oam_search_row(const Machine& m) {
  if (m.lcd.hw.phase != LinePhase::kOamScan) return -1;
  return std::clamp(lcd_line_dot(m.lcd) / kClocksPerCycle, 0, kOamSearchClocks / kClocksPerCycle - 1);
}

template <ProfileRules Rules>
uint8_t lcd_stat_read(const Machine& m) {
  return LcdRules<Rules>::stat_read(m);
}

template <ProfileRules Rules>
void lcd_lcdc_written(Machine& m, uint8_t value) {
  LcdRules<Rules>::lcdc_written(m, value);
}

template <ProfileRules Rules>
void lcd_stat_written(Machine& m, uint8_t value) {
  LcdRules<Rules>::stat_write_begins(m);
  m.mem.io[kStat] = (value & kStatWritableBits) | (m.mem.io[kStat] & ~kStatWritableBits);
  LcdRules<Rules>::stat_or_lyc_written(m);
}

template <ProfileRules Rules>
void lcd_lyc_written(Machine& m, uint8_t value) {
  m.mem.io[kLyc] = value;
  LcdRules<Rules>::stat_or_lyc_written(m);
}

template <ProfileRules Rules>
void lcd_register_written(Machine& m, uint8_t offset, uint8_t value) {
  LcdRules<Rules>::register_written(m, offset, value);
}

template <ProfileRules Rules>
void lcd_restored(Machine& m) {
  LcdRules<Rules>::restored(m);
}

// The start-up program hands over in line 153 where LY reads 0, STAT showing
// V-blank, with LY=LYC and the interrupt line as they stand there.
void lcd_hand_over_in_last_line(Machine& m, int32_t clocks_left) {
  LcdState::Hardware& hw = m.lcd.hw;
  m.mem.io[kLy] = 0;
  set_mode(m, kModeVblank);
  lyc_matches(m);
  m.lcd.window_line = 0;
  hw.window_y_reached = false;
  hw.frame_hidden = false;
  hw.phase = hw.phase_before = LinePhase::kLastLineAsZero;
  hw.stat_before = m.mem.io[kStat];
  hw.phase_start = kLastLineAsItselfDots;
  hw.phase_end = kLineClocks;
  m.lcd.lcd_counter = clocks_left - 1;
  hw.stat_line = stat_line_level(m);
}

bool lcd_oam_readable(const Machine& m) {
  const LinePhase seen = seen_phase(m.lcd);
  return m.lcd.hw.phase != LinePhase::kOamScan && seen != LinePhase::kOamScan && seen != LinePhase::kTransfer;
}

bool lcd_oam_writable(const Machine& m) {
  const LcdState::Hardware& hw = m.lcd.hw;
  const bool searching = hw.phase == LinePhase::kOamScan && lcd_line_dot(m.lcd) != hw.phase_start;
  return !searching && seen_phase(m.lcd) != LinePhase::kTransfer;
}

bool lcd_vram_readable(const Machine& m) {
  const LcdState::Hardware& hw = m.lcd.hw;
  const bool late_start = hw.phase_before == LinePhase::kFirstLine && lcd_line_dot(m.lcd) == hw.phase_start;
  const bool transferring = hw.phase == LinePhase::kTransfer && !late_start;
  return !transferring && seen_phase(m.lcd) != LinePhase::kTransfer;
}

bool lcd_vram_writable(const Machine& m) { return seen_phase(m.lcd) != LinePhase::kTransfer; }

template LineWindow lcd_window_line<SpecifiedRules>(const IoPage&, LcdState&, uint8_t);
template LineWindow lcd_window_line<HardwareRules>(const IoPage&, LcdState&, uint8_t);
template void lcd_mode_end<SpecifiedRules>(Machine&, bool);
template void lcd_mode_end<HardwareRules>(Machine&, bool);
template uint8_t lcd_stat_read<SpecifiedRules>(const Machine&);
template uint8_t lcd_stat_read<HardwareRules>(const Machine&);
template void lcd_lcdc_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_lcdc_written<HardwareRules>(Machine&, uint8_t);
template void lcd_stat_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_stat_written<HardwareRules>(Machine&, uint8_t);
template void lcd_lyc_written<SpecifiedRules>(Machine&, uint8_t);
template void lcd_lyc_written<HardwareRules>(Machine&, uint8_t);
template void lcd_register_written<SpecifiedRules>(Machine&, uint8_t, uint8_t);
template void lcd_register_written<HardwareRules>(Machine&, uint8_t, uint8_t);
template void lcd_restored<SpecifiedRules>(Machine&);
template void lcd_restored<HardwareRules>(Machine&);

}  // namespace vantor
