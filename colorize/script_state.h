// What the machine keeps of the running colorization script.
#pragma once

#include <atomic>
#include <cstdint>

namespace vantor {

struct ScriptState {
  int32_t script_active = 0;
  uint32_t last_vram_crc = 0;
  // Set by the watcher thread when the script changed on disk; cleared by the
  // end-of-frame check on the emulation thread.
  std::atomic<int32_t> script_reload_pending{0};
};

}  // namespace vantor
