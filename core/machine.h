// The one emulated Game Boy: every register, memory and counter of the
// console, gathered from the state of each unit into one object so that tests
// can build as many machines as they like. The colour tables, the script and
// the sound unit belong to the layers above and reach the machine through its
// hooks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/apu/apu_state.h"
#include "core/bus/joypad.h"
#include "core/bus/memories.h"
#include "core/bus/rom_patches.h"
#include "core/cart/cart_state.h"
#include "core/cpu/cpu_state.h"
#include "core/dma/oam_dma_state.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/lcd/lcd_state.h"
#include "core/profile.h"
#include "core/serial/serial_state.h"
#include "core/step_state.h"
#include "core/timer/timer_state.h"

namespace vantor {

// What the machine keeps besides the console's own state: nothing here is
// part of a save state, and loading one leaves it alone.
struct UnsavedState {
  // Written by the user-interface thread, read by the emulation thread.
  std::atomic<uint8_t> joypad_state{0};

  std::string rom_path;

  // kFrameHeight rows of kFrameWidth pixels, drawn line by line by the renderer.
  std::unique_ptr<uint32_t[]> frame_buffer;

  // Where the bus reads each 4 KiB page of the address space: the page's
  // first byte, or null for a page read through its handlers (the I/O page,
  // the ROM of a machine without a loaded cartridge, a ROM page that holds a
  // patch, a page the hardware profile holds). map_read_pages keeps it in
  // step with rom_image and the selected banks.
  std::array<const uint8_t*, 16> read_pages{};
  // The same as the memories map them, whatever the processor may reach:
  // where OAM DMA reads.
  std::array<const uint8_t*, 16> bus_pages{};
  // The cheats' ROM patches: the pages that hold one are left to the
  // handlers in read_pages.
  RomPatches rom_patches;

  // Set while the processor sits on an opcode it cannot execute, so that the
  // report is printed once rather than at every step.
  uint16_t reported_opcode_address = 0;
  bool unimplemented_reported = false;

  // What the game did to its cartridge RAM, for whoever keeps the battery
  // file; they only ever count up. Games write their save and then switch
  // the RAM off, which makes that the moment the save is complete.
  uint32_t cart_ram_writes = 0;        // writes that reached the RAM
  uint32_t cart_ram_closes = 0;        // the RAM switched off with writes since it was switched on
  uint32_t cart_ram_writes_at_on = 0;  // cart_ram_writes when the RAM was last switched on

  // The specified profile says only once per game that it may need the
  // hardware profile.
  bool hardware_need_told = false;

  struct Hardware {
    // The four joypad input lines (P1 bits 0-3) as last looked at: a line
    // going low raises the joypad interrupt.
    uint8_t joypad_lines = kJoypadLinesHigh;
    // What the processor cannot reach as it usually does, as the LCD's mode
    // and OAM DMA leave it (bus_holds_update): the 4 KiB pages whose
    // accesses go through the holds (video RAM and the last page always,
    // the latter for its echo of work RAM and OAM, never for the I/O page),
    // whether OAM is shut and whether by a transfer, whether the LCD may
    // shut video RAM, and the bus a transfer holds.
    uint16_t held_pages = 0;
    bool oam_held = false;
    bool oam_held_by_dma = false;
    bool video_ram_held = false;
    DmaBus dma_bus = DmaBus::kNone;
  };
  Hardware hw;
};

// The console, unit by unit: each member is one part of the hardware, so a
// reader sees at m.lcd.window_line or m.cart.ram_enabled which part a field
// belongs to, and a function can take only the unit it needs.
struct Machine {
  CpuState cpu;
  CartState cart;
  TimerState timer;
  LcdState lcd;
  SerialState serial;
  ApuState apu;
  OamDmaState dma;
  Memories mem;
  StepState step;
  UnsavedState unsaved;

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

// After a save state has been loaded into the units' fields: recomputes what
// derives from them (the bus's page table, the timers' periods or DIV, the
// bits of a running serial transfer, the LCD's coincidence and interrupt
// line, the joypad lines), by the machine's profile. Calls no hook and tells no host.
void machine_restored(Machine& m);

// Tells the host, once per game, that the game did something only the
// hardware profile runs as the console does. Only the specified profile's
// rules call it.
void report_hardware_need(Machine& m, HardwareNeed need);

}  // namespace vantor
