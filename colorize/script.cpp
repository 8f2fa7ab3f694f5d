#include "colorize/script.h"

#include "core/machine.h"
#include "video/color_tables.h"

namespace vantor {

int script_load(Machine& machine, const std::string&) {
  machine.script.last_vram_crc = 0;
  colorize_reset(machine.colors);
  machine.script.script_active = 0;
  return 0;
}

void colorize_check(Machine&) {}

void script_run_section(Machine&, uint32_t) {}

void script_end_of_frame(Machine& machine) {
  ScriptState& script = machine.script;
  if (script.script_reload_pending.load(std::memory_order_acquire) == 0) return;
  script.last_vram_crc = 0;
  uint32_t crc = 0;
  if (script.script_active != 0) {
    crc = vram_crc(machine);
    if (crc != 0) script_run_section(machine, crc);
  }
  script.last_vram_crc = crc;
  script.script_reload_pending.store(0, std::memory_order_release);
}

}  // namespace vantor
