// The moments at which the core hands over to the layers above it, which it
// does not know: they install their own hooks when they take the machine
// into their care. Until then the machine uses the hooks that do the least
// the core itself needs. They run on the emulation thread, under the
// emulation lock.
#pragma once

#include <cstdint>

#include "core/lcd/lcd_state.h"
#include "core/profile.h"

namespace vantor {

struct Machine;

class MachineHooks {
 public:
  // At the end of each visible line's pixel transfer, when the frame is
  // drawn: line ly, with the window the LCD worked out for it, by the rules
  // of the profile the machine runs.
  virtual void render_line(Machine& machine, uint8_t ly, LineWindow window, SpecifiedRules rules) = 0;
  virtual void render_line(Machine& machine, uint8_t ly, LineWindow window, HardwareRules rules) = 0;
  // The picture may now show a new scene: the LCD was switched on.
  virtual void scene_check(Machine& machine) = 0;
  // A saved state has replaced the machine's state, the video memory with
  // it: the picture of another moment.
  virtual void state_restored(Machine& machine) = 0;
  // A write to the sound registers 0xFF10-0xFF3F, as each profile's rules
  // hand it on.
  virtual void sound_write(Machine& machine, uint8_t offset, uint8_t value, SpecifiedRules rules) = 0;
  virtual void sound_write(Machine& machine, uint8_t offset, uint8_t value, HardwareRules rules) = 0;
  // The hardware profile's sound counters (machine.apu) or the channels
  // NR52 shows playing may have changed: after each sound register write
  // and each step of the frame sequencer.
  virtual void sound_counters_changed(Machine& machine) = 0;

 protected:
  MachineHooks() = default;
  MachineHooks(const MachineHooks&) = default;
  MachineHooks& operator=(const MachineHooks&) = default;
  ~MachineHooks() = default;
};

// What a machine without higher layers does: draw nothing, check nothing and
// keep sound register values in the I/O page only. It holds no state, so
// every machine shares the one instance.
MachineHooks& bare_machine_hooks();

}  // namespace vantor
