#include "core/machine.h"

#include "core/bus.h"
#include "core/io.h"
#include "core/io_registers.h"

namespace vantor {

namespace {

class BareMachineHooks final : public MachineHooks {
 public:
  void render_line(Machine&) override {}
  void scene_check(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value) override { m.io[offset] = value; }
};

}  // namespace

MachineHooks& bare_machine_hooks() {
  static BareMachineHooks hooks;
  return hooks;
}

void machine_power_on(Machine& m) {
  m.cpu_registers.af = 0x01B0;
  m.cpu_registers.bc = 0x0013;
  m.cpu_registers.de = 0x00D8;
  m.cpu_registers.hl = 0x0013;
  m.cpu_registers.sp = 0xFFFE;
  m.cpu_registers.pc = 0x0100;
  m.ime = 0;
  m.halted = 0;
  m.lcd_counter = 0;
  m.window_y_reached = false;
  m.stat_line = false;
  m.unimplemented_reported = false;
  m.wram.fill(0);
  m.vram.fill(0);
  m.io.fill(0);
  m.oam.fill(0);
  io_reset(m);
}

// Every page starts out read through its handlers or plain memory as the
// bus's table says, whatever the machine is used for.
Machine::Machine() { map_read_pages(*this); }

}  // namespace vantor
