#include "core/machine.h"

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/io_registers.h"

namespace vantor {

namespace {

class BareMachineHooks final : public MachineHooks {
 public:
  void render_line(Machine&) override {}
  void scene_check(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value) override { m.mem.io[offset] = value; }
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
  m.lcd.window_y_reached = false;
  m.lcd.stat_line = false;
  m.unsaved.unimplemented_reported = false;
  m.mem.wram.fill(0);
  m.mem.vram.fill(0);
  m.mem.io.fill(0);
  m.mem.oam.fill(0);
  io_reset(m);
}

// Every page starts out read through its handlers or plain memory as the
// bus's table says, whatever the machine is used for.
Machine::Machine() { map_read_pages(*this); }

}  // namespace vantor
