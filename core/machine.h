// The one emulated Game Boy: every register, memory and counter of the
// console, gathered from the state of each unit into one object so that tests
// can build as many machines as they like. The colour tables, the script and
// the sound unit belong to the layers above and reach the machine through its
// hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/cart_state.h"
#include "core/cpu_state.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/lcd_state.h"
#include "core/memories.h"
#include "core/timer_state.h"

namespace vantor {

struct Machine : CpuState, CartState, TimerState, LcdState, Memories {
  // Written by the user-interface thread, read by the emulation thread.
  std::atomic<uint8_t> joypad_state{0};

  std::string rom_path;

  Host host;
  MachineHooks hooks;

  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
};

}  // namespace vantor
