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

template <ProfileRules Rules>
struct IoRules;

template <>
struct IoRules<SpecifiedRules> {
  // The selected group's four buttons; the buttons when both are selected.
  static uint8_t read_p1(const Machine& m) {
    const uint8_t selection = m.mem.io[kP1] & 0xF0;
    const uint8_t joypad = m.unsaved.joypad_state.load(std::memory_order_relaxed);
    if ((m.mem.io[kP1] & kP1SelectDirections) != 0) return selection | (joypad & 0x0F);
    return selection | (joypad >> 4);
  }
  static void p1_selected(Machine&) {}
  static void restored(Machine&) {}
  static uint8_t read_stat(const Machine& m) { return lcd_stat_read<SpecifiedRules>(m); }
  static constexpr uint8_t kNr12AtPowerOn = 0x03;
  static uint8_t read_dma(const Machine&) { return 0xFF; }
  static void lcdc_written(Machine&) {}
  // Every other register reads back what was stored.
  static uint8_t read(const Machine& m, uint8_t offset) { return m.mem.io[offset]; }
};

template <>
struct IoRules<HardwareRules> {
  // The console wires P1's four input lines to every group selected (a 0
  // bit selects), so with both selected a line reads low when either button
  // on it is held.
  static uint8_t read_p1(const Machine& m) {
    return kP1UnusedBits | (m.mem.io[kP1] & (kP1DirectionsUnselected | kP1ButtonsUnselected)) | joypad_lines(m);
  }
  // Selecting a group whose button is held pulls a line low as a press does.
  static void p1_selected(Machine& m) { joypad_lines_update(m); }
  // The lines as the restored P1 selects them, without an interrupt.
  static void restored(Machine& m) { m.unsaved.hw.joypad_lines = joypad_lines(m); }
  static uint8_t read_stat(const Machine& m) { return lcd_stat_read<HardwareRules>(m) | kUndrivenBits[kStat]; }
  // The start-up program's chime leaves channel 1 on, its envelope started
  // at full volume and falling.
  static constexpr uint8_t kNr12AtPowerOn = 0xF3;
  // The DMA register reads back what was written.
  static uint8_t read_dma(const Machine& m) { return m.mem.io[kDma]; }
  // An LCD switched off holds neither OAM nor video RAM.
  static void lcdc_written(Machine& m) { bus_holds_update(m); }
  // The bits nothing drives read as 1.
  static uint8_t read(const Machine& m, uint8_t offset) {
    return offset < kUndrivenBits.size() ? m.mem.io[offset] | kUndrivenBits[offset] : m.mem.io[offset];
  }
};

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
  if ((m.unsaved.hw.joypad_lines & ~lines) != 0) m.mem.io[kIf] |= kIntJoypad;
  m.unsaved.hw.joypad_lines = lines;
  if (lines != kJoypadLinesHigh) m.cpu.hw.stopped = 0;
}

template <ProfileRules Rules>
uint8_t io_read(Machine& m, uint8_t offset) {
  switch (offset) {
    case kP1: return IoRules<Rules>::read_p1(m);
    case kStat: return IoRules<Rules>::read_stat(m);
    case kDma: return IoRules<Rules>::read_dma(m);
    default:
      if (is_sound_register(offset)) return sound_register_read<Rules>(m, offset);
      return IoRules<Rules>::read(m, offset);
  }
}

template <ProfileRules Rules>
void io_write(Machine& m, uint8_t offset, uint8_t value) {
  recheck_after_step(m.step);
  if (is_sound_register(offset)) return sound_register_write<Rules>(m, offset, value);
  switch (offset) {
    case kP1:
      m.mem.io[kP1] = (value & 0xF0) | (m.mem.io[kP1] & 0x0F);
      IoRules<Rules>::p1_selected(m);
      return;
    case kDiv: timer_div_written<Rules>(m); return;
    case kTima: timer_tima_written<Rules>(m, value); return;
    case kTma: timer_tma_written<Rules>(m, value); return;
    case kTac: timer_tac_written<Rules>(m, value); return;
    case kSc: serial_control_written<Rules>(m, value); return;
    case kLcdc:
      lcd_lcdc_written<Rules>(m, value);
      IoRules<Rules>::lcdc_written(m);
      return;
    case kStat: lcd_stat_written<Rules>(m, value); return;
    case kLyc: lcd_lyc_written<Rules>(m, value); return;
    case kLy: return;
    case kScy:
    case kScx:
    case kBgp:
    case kObp0:
    case kObp1:
    case kWx: lcd_register_written<Rules>(m, offset, value); return;
    case kDma:
      m.mem.io[kDma] = value;
      oam_dma_start<Rules>(m, value);
      return;
    default: m.mem.io[offset] = value; return;
  }
}

template <ProfileRules Rules>
void io_restored(Machine& m) {
  IoRules<Rules>::restored(m);
}

template void io_restored<SpecifiedRules>(Machine&);
template void io_restored<HardwareRules>(Machine&);
template uint8_t io_read<SpecifiedRules>(Machine&, uint8_t);
template uint8_t io_read<HardwareRules>(Machine&, uint8_t);
template void io_write<SpecifiedRules>(Machine&, uint8_t, uint8_t);
template void io_write<HardwareRules>(Machine&, uint8_t, uint8_t);

uint8_t io_read(Machine& m, uint8_t offset) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return io_read<Rules>(m, offset); });
}

void io_write(Machine& m, uint8_t offset, uint8_t value) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { io_write<Rules>(m, offset, value); });
}

namespace {

struct PowerOnValue {
  uint8_t offset;
  uint8_t value;
};

// The order matters: each write has its side effects (TAC loads the timer
// period, the sound registers reach the sound unit, LCDC switches the LCD
// on). NR52 comes first among the sound registers: the console's rules
// ignore writes to the others while the sound is off.
template <ProfileRules Rules>
constexpr PowerOnValue kPowerOn[] = {
    {kTima, 0x00},
    {kTma, 0x00},
    {kTac, 0x00},
    {kNr52, 0xF1},
    {kNr10, 0x80},
    {kNr11, 0xBF},
    {kNr12, IoRules<Rules>::kNr12AtPowerOn},
    {kNr14, 0xBF},
    {kNr21, 0x3F},
    {kNr22, 0x00},
    {kNr24, 0xBF},
    {kNr30, 0x7F},
    {kNr31, 0xFF},
    {kNr32, 0x9F},
    {kNr33, 0xBF},
    {kNr41, 0xFF},
    {kNr42, 0x00},
    {kNr43, 0x00},
    {kNr44, 0xBF},
    {kNr50, 0x77},
    {kNr51, 0xF3},
    {kLcdc, 0x91},
    {kScy, 0x00},
    {kScx, 0x00},
    {kLyc, 0x00},
    {kBgp, 0xFC},
    {kObp0, 0xFF},
    {kObp1, 0xFF},
    {kWy, 0x00},
    {kWx, 0x00},
    {kIe, 0x00},
};

}  // namespace

void io_reset(Machine& m) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) {
    for (const PowerOnValue& entry : kPowerOn<Rules>) io_write<Rules>(m, entry.offset, entry.value);
  });
  m.unsaved.joypad_state.store(kJoypadNoneHeld, std::memory_order_relaxed);
}

}  // namespace vantor
