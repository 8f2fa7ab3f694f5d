// The memory bus: maps the 16-bit address space onto the machine's memories,
// the cartridge handlers and the I/O page. Every access of the processor, of
// OAM DMA and of the trace output goes through here.
#pragma once

#include <cstdint>

#include "core/io.h"
#include "core/machine.h"

namespace vantor {

inline uint8_t mem_read(Machine& m, uint16_t address) {
  // Every controller maps bank 0 straight from the image, and most fetches
  // come from there: skip the handler call for it.
  if (address < 0x4000) return m.rom_image[address];
  switch (address >> 12) {
    case 0x0: case 0x1: case 0x2: case 0x3:
    case 0x4: case 0x5: case 0x6: case 0x7:
      return m.cart_read(m, address);
    case 0x8: case 0x9:
      return m.vram[address - 0x8000];
    case 0xA: case 0xB:
      // The window is not masked by the cartridge's RAM size, and reads work
      // whether or not the RAM is enabled.
      return m.cart_ram[m.ram_bank * 8192u + (address - 0xA000u)];
    case 0xC: case 0xD:
      return m.wram[address - 0xC000];
    case 0xE:
      return m.wram[address - 0xE000];
    default:
      if (address < 0xFE00) return m.wram[address - 0xE000];
      if (address < 0xFF00) return m.oam[address - 0xFE00];
      return io_read(m, static_cast<uint8_t>(address));
  }
}

inline void mem_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 12) {
    case 0x0: case 0x1: case 0x2: case 0x3:
    case 0x4: case 0x5: case 0x6: case 0x7:
      m.cart_write(m, address, value);
      return;
    case 0x8: case 0x9:
      m.vram[address - 0x8000] = value;
      return;
    case 0xA: case 0xB:
      if (m.ram_enabled != 0) {
        m.cart_ram[m.ram_bank * 8192u + (address - 0xA000u)] = value;
        ++m.cart_ram_writes;
      }
      return;
    case 0xC: case 0xD:
      m.wram[address - 0xC000] = value;
      return;
    case 0xE:
      m.wram[address - 0xE000] = value;
      return;
    default:
      if (address < 0xFE00) {
        m.wram[address - 0xE000] = value;
      } else if (address < 0xFF00) {
        m.oam[address - 0xFE00] = value;
      } else {
        io_write(m, static_cast<uint8_t>(address), value);
      }
      return;
  }
}

inline uint16_t mem_read16(Machine& m, uint16_t address) {
  uint8_t low = mem_read(m, address);
  uint8_t high = mem_read(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

inline void mem_write16(Machine& m, uint16_t address, uint16_t value) {
  mem_write(m, address, static_cast<uint8_t>(value));
  mem_write(m, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace vantor
