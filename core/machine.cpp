#include "core/machine.h"

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/io_registers.h"
#include "core/bus/joypad.h"
#include "core/cart/cart.h"
#include "core/cart/cart_type.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/serial/serial.h"
#include "core/timer/timers.h"

namespace vantor {

namespace {

class BareMachineHooks final : public MachineHooks {
 public:
  void render_line(Machine&, uint8_t, LineWindow, SpecifiedRules) override {}
  void render_line(Machine&, uint8_t, LineWindow, HardwareRules) override {}
  void scene_check(Machine&) override {}
  void state_restored(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value, SpecifiedRules) override { m.mem.io[offset] = value; }
  void sound_write(Machine& m, uint8_t offset, uint8_t value, HardwareRules) override { m.mem.io[offset] = value; }
  void sound_counters_changed(Machine&) override {}
};

}  // namespace

MachineHooks& bare_machine_hooks() {
  static BareMachineHooks hooks;
  return hooks;
}

template <ProfileRules Rules>
struct PowerOnRules;

// The fixed register values of a cartridge started at 0x0100 directly.
template <>
struct PowerOnRules<SpecifiedRules> {
  static constexpr uint16_t kHl = 0x0013;  // the same as BC
  static uint16_t af(const Machine&) { return 0x01B0; }
  static void boot_left(Machine&) {}
};

// What the DMG's start-up program leaves at 0x0100, where it hands over.
template <>
struct PowerOnRules<HardwareRules> {
  static constexpr uint16_t kHl = 0x014D;
  // The divider as the start-up program's run leaves it: DIV 0xAB, this far
  // into its count.
  static constexpr uint16_t kDivider = 0xABC8;
  // The clocks left of line 153 when it hands over. The mooneye start-up
  // tests pin them between 0 and 196; the middle is taken.
  static constexpr int32_t kLastLineClocksLeft = 100;
  // A 1 and the flags of its last sum: Z, and H and C unless the header
  // checksum it compared is 0.
  static uint16_t af(const Machine& m) {
    const bool checksum_zero =
        m.cart.rom_image != nullptr && m.cart.rom_image_size >= kHeaderEnd && m.cart.rom_image[kHeaderChecksum] == 0;
    return checksum_zero ? 0x0180 : 0x01B0;
  }
  // The V-blanks of its logo were never taken; its chime's second note has
  // faded out with channel 1 still on.
  static void boot_left(Machine& m) {
    m.timer.hw.divider = kDivider;
    m.mem.io[kDiv] = static_cast<uint8_t>(kDivider >> 8);
    m.mem.io[kIf] = kIntVblank;
    m.apu.hw.volume[0] = 0;
    m.hooks->sound_counters_changed(m);
    lcd_hand_over_in_last_line(m, kLastLineClocksLeft);
    bus_holds_update(m);
  }
};

void machine_power_on(Machine& m) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) {
    m.cpu.cpu_registers.af = PowerOnRules<Rules>::af(m);
    m.cpu.cpu_registers.hl = PowerOnRules<Rules>::kHl;
  });
  m.cpu.cpu_registers.bc = 0x0013;
  m.cpu.cpu_registers.de = 0x00D8;
  m.cpu.cpu_registers.sp = 0xFFFE;
  m.cpu.cpu_registers.pc = 0x0100;
  m.cpu.ime = 0;
  m.cpu.halted = 0;
  m.lcd.lcd_counter = 0;
  m.cpu.hw = {};
  m.lcd.hw = {};
  m.unsaved.unimplemented_reported = false;
  m.unsaved.hardware_need_told = false;
  m.timer.hw = {};
  m.serial = {};
  m.apu = {};
  m.dma = {};
  m.unsaved.hw = {};
  // Nothing held any longer: every page as the memories map it.
  map_read_pages(m);
  m.mem.wram.fill(0);
  m.mem.vram.fill(0);
  m.mem.io.fill(0);
  m.mem.oam.fill(0);
  io_reset(m);
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { PowerOnRules<Rules>::boot_left(m); });
}

void machine_restored(Machine& m) {
  cart_restored(m);
  map_read_pages(m);
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) {
    io_restored<Rules>(m);
    timer_restored<Rules>(m);
    serial_restored<Rules>(m);
    lcd_restored<Rules>(m);
    oam_dma_restored<Rules>(m);
  });
}

void report_hardware_need(Machine& m, HardwareNeed need) {
  if (m.unsaved.hardware_need_told) return;
  m.unsaved.hardware_need_told = true;
  if (m.host.hardware_need) m.host.hardware_need(need);
}

// Every page starts out read through its handlers or plain memory as the
// bus's table says, whatever the machine is used for.
Machine::Machine() { map_read_pages(*this); }

}  // namespace vantor
