#include "core/bus/io.h"

#include "core/bus/bus.h"
#include "core/bus/console_sound_registers.h"
#include "core/bus/joypad.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/step_loop.h"

namespace vantor {

namespace {

constexpr uint8_t kSerialStartInternal = 0x81;
constexpr uint8_t kP1SelectDirections = 0x20;
constexpr uint8_t kStatWritableBits = 0xF8;

uint8_t read_p1(const Machine& m) {
  const uint8_t selection = m.mem.io[kP1] & 0xF0;
  const uint8_t joypad = m.unsaved.joypad_state.load(std::memory_order_relaxed);
  if ((m.mem.io[kP1] & kP1SelectDirections) != 0) return selection | (joypad & 0x0F);
  return selection | (joypad >> 4);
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

void run_oam_dma(Machine& m, uint8_t page) {
  const uint16_t source = static_cast<uint16_t>(page << 8);
  for (int i = 0; i < kOamSize; ++i) m.mem.oam[i] = mem_read(m, static_cast<uint16_t>(source + i));
}

void write_serial_control(Machine& m, uint8_t value) {
  m.mem.io[kSc] = value;
  // There is no link partner: the byte is only shown to whoever observes it.
  if (value == kSerialStartInternal && m.host.serial_out) m.host.serial_out(m.mem.io[kSb]);
}

bool is_sound_register(uint8_t offset) { return offset >= kNr10 && offset < kSoundFirstRegister + kSoundRegisterCount; }

bool hardware(const Machine& m) { return m.profile == EmulationProfile::kHardware; }

}  // namespace

uint8_t io_read(Machine& m, uint8_t offset) {
  switch (offset) {
    case kP1: return read_p1(m);
    case kDma: return 0xFF;
    default:
      if (is_sound_register(offset) && hardware(m)) return console_sound_read(m, offset);
      return m.mem.io[offset];
  }
}

void io_write(Machine& m, uint8_t offset, uint8_t value) {
  recheck_after_step(m.step);
  if (is_sound_register(offset)) {
    if (hardware(m)) {
      console_sound_write(m, offset, value);
    } else {
      m.hooks->sound_write(m, offset, value);
    }
    return;
  }
  switch (offset) {
    case kP1: m.mem.io[kP1] = (value & 0xF0) | (m.mem.io[kP1] & 0x0F); return;
    case kDiv: m.mem.io[kDiv] = 0; return;
    case kTac:
      settle_uncounted_clocks(m);
      m.timer.tima_counter = tac_periods[value & 3];
      m.mem.io[kTac] = value;
      return;
    case kSc: write_serial_control(m, value); return;
    case kLcdc: write_lcdc(m, value); return;
    case kStat:
      m.mem.io[kStat] = (value & kStatWritableBits) | (m.mem.io[kStat] & ~kStatWritableBits);
      lcd_stat_or_lyc_written(m);
      return;
    case kLyc:
      m.mem.io[kLyc] = value;
      lcd_stat_or_lyc_written(m);
      return;
    case kLy: return;
    case kDma:
      m.mem.io[kDma] = value;
      run_oam_dma(m, value);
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
