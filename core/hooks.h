// The moments at which the core hands over to the layers above it, which it
// does not know: they install these when they take the machine into their
// care. Until then each does the least the core itself needs. They run on the
// emulation thread, under the emulation lock.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

// What a machine without higher layers does: draw nothing, check nothing and
// keep sound register values in the I/O page only.
void skip_render_line(void* owner, Machine& machine);
void skip_scene_check(void* owner, Machine& machine);
void store_sound_register(void* owner, Machine& machine, uint8_t offset, uint8_t value);

struct MachineHooks {
  void* owner = nullptr;
  // At the end of each visible line's pixel transfer, when the frame is drawn.
  void (*render_line)(void* owner, Machine& machine) = skip_render_line;
  // The picture may now show a new scene: the LCD was switched on, or a
  // saved state restored the video memory.
  void (*scene_check)(void* owner, Machine& machine) = skip_scene_check;
  // A write to the sound registers 0xFF10-0xFF3F; without a sound unit the
  // value is only stored.
  void (*sound_write)(void* owner, Machine& machine, uint8_t offset, uint8_t value) = store_sound_register;
};

}  // namespace vantor
