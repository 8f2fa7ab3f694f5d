// The one emulated Game Boy: every register, memory and counter of the
// console, gathered from the state of each unit into one object so that tests
// can build as many machines as they like. The colour tables, the script and
// the sound unit belong to the layers above and reach the machine through its
// hooks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/cart/cart_state.h"
#include "core/cpu/cpu_state.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/lcd/lcd_state.h"
#include "core/bus/memories.h"
#include "core/profile.h"
#include "core/step_state.h"
#include "core/timer/timer_state.h"

namespace vantor {

struct Machine : CpuState, CartState, TimerState, LcdState, Memories, StepState {
  // Written by the user-interface thread, read by the emulation thread.
  std::atomic<uint8_t> joypad_state{0};

  std::string rom_path;

  // Where the bus reads each 4 KiB page of the address space: the page's
  // first byte, or null for a page read through its handlers (the I/O page,
  // and the ROM of a machine without a loaded cartridge). map_read_pages
  // keeps it in step with rom_image and the selected banks.
  std::array<const uint8_t*, 16> read_pages{};

  // Set by the loader before power-on; the hot paths are chosen from it.
  EmulationProfile profile = EmulationProfile::kSpecified;

  Host host;
  // Never null: the bare machine's hooks until a higher layer installs its own.
  MachineHooks* hooks = &bare_machine_hooks();

  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
};

// The state the console is in when a cartridge starts at its entry point
// 0x0100 without a start-up program: the processor's fixed register values,
// cleared memories, the I/O registers' power-on values (written through
// io_write, so the hooks see them) and no button held. The cartridge, its
// RAM and the frame buffer are left as they are.
void machine_power_on(Machine& m);

}  // namespace vantor
