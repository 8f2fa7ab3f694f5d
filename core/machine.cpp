#include "core/machine.h"

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/io_registers.h"
#include "core/bus/joypad.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/serial/serial.h"
#include "core/timer/timers.h"

namespace vantor {

namespace {

class BareMachineHooks final : public MachineHooks {
 public:
  void render_line(Machine&, uint8_t, const LineWindow&, SpecifiedRules) override {}
  void render_line(Machine&, uint8_t, const LineWindow&, HardwareRules) override {}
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

void machine_power_on(Machine& m) {
  m.cpu.cpu_registers.af = 0x01B0;
  m.cpu.cpu_registers.bc = 0x0013;
  m.cpu.cpu_registers.de = 0x00D8;
  m.cpu.cpu_registers.hl = 0x0013;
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
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { lcd_power_on<Rules>(m); });
}

void machine_restored(Machine& m) {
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
