#include "core/machine.h"

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/io_registers.h"
#include "core/bus/joypad.h"

namespace vantor {

namespace {

class BareMachineHooks final : public MachineHooks {
 public:
  void render_line(Machine&) override {}
  void scene_check(Machine&) override {}
  void state_restored(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value) override { m.mem.io[offset] = value; }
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
  m.cpu.halt_bug = 0;
  m.cpu.stopped = 0;
  m.cpu.ei_delay = 0;
  m.cpu.locked = 0;
  m.lcd.window_y_reached = false;
  m.lcd.stat_line = false;
  m.unsaved.unimplemented_reported = false;
  m.unsaved.hardware_need_told = false;
  m.timer.divider = 0;
  m.timer.serial_clocks = 0;
  m.apu = ConsoleSoundState{};
  m.unsaved.joypad_lines = kJoypadLinesHigh;
  m.mem.wram.fill(0);
  m.mem.vram.fill(0);
  m.mem.io.fill(0);
  m.mem.oam.fill(0);
  io_reset(m);
}

void report_hardware_need(Machine& m, HardwareNeed need) {
  if (m.profile != EmulationProfile::kSpecified || m.unsaved.hardware_need_told) return;
  m.unsaved.hardware_need_told = true;
  if (m.host.hardware_need) m.host.hardware_need(need);
}

// Every page starts out read through its handlers or plain memory as the
// bus's table says, whatever the machine is used for.
Machine::Machine() { map_read_pages(*this); }

}  // namespace vantor
