#include "core/bus/io.h"

#include <array>

#include "core/apu/apu.h"
#include "core/bus/bus.h"
#include "core/bus/joypad.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/serial/serial.h"
#include "core/step_loop.h"
#include "core/timer/timers.h"

namespace vantor {

namespace {

constexpr uint8_t kP1SelectDirections = 0x20;
// The console's P1 selects a group with a 0 bit: bit 4 the directions, bit 5
// the buttons.
constexpr uint8_t kP1DirectionsUnselected = 0x10;
constexpr uint8_t kP1ButtonsUnselected = 0x20;
constexpr uint8_t kP1UnusedBits = 0xC0;
constexpr uint8_t kStatWritableBits = 0xF8;

// The bits the console reads as 1 because nothing drives them: the unused
// bits of the timer, serial, interrupt and LCD registers, and whole offsets
// with no register behind them on this console. Programs test some of them
// to tell the consoles apart (the speed register at 0xFF4D reads 0xFF here,
// so nothing tries to switch speeds with STOP). The sound unit's offsets are
// its own business.
constexpr std::array<uint8_t, kHighRamStart - 0xFF00> make_undriven_bits() {
  std::array<uint8_t, kHighRamStart - 0xFF00> bits{};
  for (int offset = 0x4C; offset < 0x80; ++offset) bits[offset] = 0xFF;
  for (int offset = 0x08; offset < 0x0F; ++offset) bits[offset] = 0xFF;
  bits[0x03] = 0xFF;
  bits[kSc] = 0x7E;
  bits[kTac] = 0xF8;
  bits[kIf] = 0xE0;
  bits[kStat] = 0x80;
  return bits;
}

constexpr auto kUndrivenBits = make_undriven_bits();

uint8_t read_hardware(const Machine& m, uint8_t offset) {
  return offset < kUndrivenBits.size() ? m.mem.io[offset] | kUndrivenBits[offset] : m.mem.io[offset];
}

uint8_t read_p1(const Machine& m) {
  const uint8_t selection = m.mem.io[kP1] & 0xF0;
  const uint8_t joypad = m.unsaved.joypad_state.load(std::memory_order_relaxed);
  if ((m.mem.io[kP1] & kP1SelectDirections) != 0) return selection | (joypad & 0x0F);
  return selection | (joypad >> 4);
}

// The console wires P1's four input lines to every group selected (a 0 bit
// selects), so with both selected a line reads low when either button on it
// is held.
uint8_t read_p1_hardware(const Machine& m) {
  return kP1UnusedBits | (m.mem.io[kP1] & (kP1DirectionsUnselected | kP1ButtonsUnselected)) | joypad_lines(m);
}

void write_p1(Machine& m, uint8_t value) {
  m.mem.io[kP1] = (value & 0xF0) | (m.mem.io[kP1] & 0x0F);
  // Selecting a group whose button is held pulls a line low as a press does.
  if (on_console(m)) joypad_lines_update(m);
}

// DIV and TAC writes can take the selected divider bit from 1 to 0, which
// TIMA counts as it counts the divider's own falling edges; so does the
// sound's frame sequencer for its bit.
void write_div_hardware(Machine& m) {
  if (tima_signal(m.timer.divider, m.mem.io[kTac])) tima_count(m);
  if ((m.timer.divider >> kFrameSequencerDividerBit) & 1) frame_sequencer_clock(m);
  m.timer.divider = 0;
  m.mem.io[kDiv] = 0;
}

void write_tac_hardware(Machine& m, uint8_t value) {
  if (tima_signal(m.timer.divider, m.mem.io[kTac]) && !tima_signal(m.timer.divider, value)) tima_count(m);
  m.mem.io[kTac] = value;
}

void write_div(Machine& m) {
  if (on_console(m)) return write_div_hardware(m);
  m.mem.io[kDiv] = 0;
}

void write_tac(Machine& m, uint8_t value) {
  if (on_console(m)) return write_tac_hardware(m, value);
  settle_uncounted_clocks(m);
  m.timer.tima_counter = tac_periods[value & 3];
  m.mem.io[kTac] = value;
}

// LYC is compared only on lines 0-144 in the specified profile: a game that
// waits for the interrupt on a V-blank line never gets it.
void check_lyc_in_vblank(Machine& m) {
  const uint8_t lyc = m.mem.io[kLyc];
  if ((m.mem.io[kStat] & kStatLycSelect) != 0 && lyc > kFirstVblankLine && lyc <= kLastLine) {
    report_hardware_need(m, HardwareNeed::LycInVblank);
  }
}

void write_lcdc(Machine& m, uint8_t value) {
  const bool switching_on = (value & kLcdcDisplayOn) != 0 && (m.mem.io[kLcdc] & kLcdcDisplayOn) == 0;
  if (switching_on) {
    m.lcd.window_line = 0;
    m.lcd.window_y_reached = false;
    m.mem.io[kLy] = 0;
    m.hooks->scene_check(m);
  }
  m.mem.io[kLcdc] = value;
}

void write_serial_control(Machine& m, uint8_t value) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { serial_control_written<Rules>(m, value); });
}

}  // namespace

uint8_t joypad_lines(const Machine& m) {
  const uint8_t joypad = m.unsaved.joypad_state.load(std::memory_order_relaxed);
  uint8_t lines = kJoypadLinesHigh;
  if ((m.mem.io[kP1] & kP1DirectionsUnselected) == 0) lines &= joypad & 0x0F;
  if ((m.mem.io[kP1] & kP1ButtonsUnselected) == 0) lines &= joypad >> 4;
  return lines;
}

void joypad_lines_update(Machine& m) {
  const uint8_t lines = joypad_lines(m);
  if ((m.unsaved.joypad_lines & ~lines) != 0) m.mem.io[kIf] |= kIntJoypad;
  m.unsaved.joypad_lines = lines;
  if (lines != kJoypadLinesHigh) m.cpu.stopped = 0;
}

uint8_t io_read(Machine& m, uint8_t offset) {
  switch (offset) {
    case kP1: return on_console(m) ? read_p1_hardware(m) : read_p1(m);
    case kDma: return 0xFF;
    default:
      if (!on_console(m)) return m.mem.io[offset];
      if (is_sound_register(offset)) return console_sound_read(m, offset);
      return read_hardware(m, offset);
  }
}

void io_write(Machine& m, uint8_t offset, uint8_t value) {
  recheck_after_step(m.step);
  if (is_sound_register(offset)) {
    if (on_console(m)) {
      console_sound_write(m, offset, value);
    } else {
      m.hooks->sound_write(m, offset, value);
    }
    return;
  }
  switch (offset) {
    case kP1: write_p1(m, value); return;
    case kDiv: write_div(m); return;
    case kTac: write_tac(m, value); return;
    case kSc: write_serial_control(m, value); return;
    case kLcdc: write_lcdc(m, value); return;
    case kStat:
      m.mem.io[kStat] = (value & kStatWritableBits) | (m.mem.io[kStat] & ~kStatWritableBits);
      lcd_stat_or_lyc_written(m);
      check_lyc_in_vblank(m);
      return;
    case kLyc:
      m.mem.io[kLyc] = value;
      lcd_stat_or_lyc_written(m);
      check_lyc_in_vblank(m);
      return;
    case kLy: return;
    case kWx:
      if (on_console(m)) return lcd_wx_written(m, value);
      m.mem.io[kWx] = value;
      return;
    case kDma:
      m.mem.io[kDma] = value;
      with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { oam_dma_start<Rules>(m, value); });
      return;
    default: m.mem.io[offset] = value; return;
  }
}

void io_reset(Machine& m) {
  struct PowerOnValue {
    uint8_t offset;
    uint8_t value;
  };
  // The order matters: each write has its side effects (TAC loads the timer
  // period, the sound registers reach the sound unit, LCDC switches the LCD
  // on). NR52 comes first among the sound registers: the console's rules
  // ignore writes to the others while the sound is off.
  static constexpr PowerOnValue kPowerOn[] = {
      {kTima, 0x00}, {kTma, 0x00},  {kTac, 0x00},  {kNr52, 0xF1}, {kNr10, 0x80}, {kNr11, 0xBF}, {kNr12, 0x03},
      {kNr14, 0xBF}, {kNr21, 0x3F}, {kNr22, 0x00}, {kNr24, 0xBF}, {kNr30, 0x7F}, {kNr31, 0xFF}, {kNr32, 0x9F},
      {kNr33, 0xBF}, {kNr41, 0xFF}, {kNr42, 0x00}, {kNr43, 0x00}, {kNr44, 0xBF}, {kNr50, 0x77}, {kNr51, 0xF3},
      {kLcdc, 0x91}, {kScy, 0x00},  {kScx, 0x00},  {kLyc, 0x00},  {kBgp, 0xFC},  {kObp0, 0xFF}, {kObp1, 0xFF},
      {kWy, 0x00},   {kWx, 0x00},   {kIe, 0x00},
  };
  for (const PowerOnValue& entry : kPowerOn) io_write(m, entry.offset, entry.value);
  m.unsaved.joypad_state.store(kJoypadNoneHeld, std::memory_order_relaxed);
}

}  // namespace vantor
