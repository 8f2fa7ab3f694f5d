// The memory bus: maps the 16-bit address space onto the machine's memories,
// the cartridge handlers and the I/O page. Every access of the processor, of
// OAM DMA and of the trace output goes through here.
#pragma once

#include <cstdint>

#include "core/bus/io.h"
#include "core/cart/cart.h"
#include "core/machine.h"

namespace vantor {

// Points read_pages at the memories as rom_image and the selected ROM and RAM
// banks now map them, bar the pages the hardware profile holds. Called
// whenever one of those changes.
void map_read_pages(Machine& m);

// The pages that read_pages leaves null: the ROM of a machine set up without
// a cartridge, the ROM pages that hold a patch (rom_patches.h), the
// cartridge RAM while its handlers must see each access, the last page,
// which holds the echo of work RAM, OAM and the I/O registers, and in the
// hardware profile the pages it holds.
template <ProfileRules Rules>
uint8_t mem_read_unmapped(Machine& m, uint16_t address);

// A byte of the memories below the I/O page as they map it, whatever the
// processor may reach now: what OAM DMA reads.
uint8_t bus_memory_read(Machine& m, uint16_t address);

// Hardware profile: works out again what the processor cannot reach as it
// usually does, from the LCD's mode and OAM DMA. OAM DMA shuts OAM and holds
// the bus it reads from, whose every address then reads as the byte the
// transfer reads and takes no writes. With the LCD on, OAM is shut during
// modes 2 and 3 and video RAM during mode 3, at the dots the LCD gives
// (lcd_oam_readable and the others): they read 0xFF and take no writes.
// Video RAM and the last page are held whatever their state, so that the
// processor brings the units up to an access there (see cpu.cpp). Called
// whenever one of those changes, and at power-on.
void bus_holds_update(Machine& m);

// Hardware profile: the processor's access to 0xFE00-0xFEFF while OAM may
// be shut. A shut OAM reads 0xFF and takes no write; during the OAM search
// the access also corrupts it (oam_bug.h), a read the more when the
// instruction moves the pointer it reads through in the same cycle
// (stepping).
uint8_t oam_area_read(Machine& m, uint16_t address, bool stepping);
void oam_area_written(Machine& m);

// The I/O page and high RAM, never held: of the last page only OAM's part.
inline constexpr uint16_t kIoPageStart = 0xFF00;

// 0xFF80-0xFFFE: plain memory on the I/O page, where games keep their
// fastest variables and often their stack.
inline bool is_high_ram(uint16_t address) { return address >= kHighRamStart && address < kHighRamEnd; }

// A read of the I/O page, with high RAM and IE read in place.
template <ProfileRules Rules>
inline uint8_t high_page_read(Machine& m, uint8_t offset) {
  return offset >= (kHighRamStart & 0xFF) ? m.mem.io[offset] : io_read<Rules>(m, offset);
}

// A write of the I/O page (address 0xFF00-0xFFFF), with high RAM written in
// place.
template <ProfileRules Rules>
inline void high_page_write(Machine& m, uint16_t address, uint8_t value) {
  if (is_high_ram(address)) {
    m.mem.io[address & 0xFF] = value;
  } else {
    io_write<Rules>(m, static_cast<uint8_t>(address), value);
  }
}

// The bus by the profile's rules, which differ in the I/O registers only.
template <ProfileRules Rules>
inline uint8_t mem_read(Machine& m, uint16_t address) {
  const uint8_t* page = m.unsaved.read_pages[address >> 12];
  if (page != nullptr) [[likely]]
    return page[address & 0x0FFF];
  return mem_read_unmapped<Rules>(m, address);
}

// A write that reaches the memories or the I/O page.
template <ProfileRules Rules>
inline void bus_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 12) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: m.cart.cart_write(m, address, value); return;
    case 0x8:
    case 0x9: {
      const uint16_t offset = address - 0x8000;
      m.mem.vram[offset] = value;
      // Stores rather than branches: this is the busiest path of the bus.
      const bool tile_data = offset < kVramTileDataSize;
      m.mem.tile_data_written |= tile_data;
      m.mem.map_written |= !tile_data;
      m.mem.tile_groups_written |= static_cast<uint8_t>(tile_data << (offset / (kTileBytes * kTilesPerWriteGroup)));
      m.mem.blocks_written[offset / kTileBytes] = 1;
      return;
    }
    case 0xA:
    case 0xB:
      if (m.cart.ram_enabled != 0) {
        if (m.cart.hw.ram_handled) [[unlikely]] {
          cart_ram_write(m, address, value);
          return;
        }
        cart_ram_banks(m.cart)[m.cart.ram_bank * kRamBankSize + (address - 0xA000u)] = value;
        ++m.unsaved.cart_ram_writes;
      }
      return;
    case 0xC:
    case 0xD: m.mem.wram[address - 0xC000] = value; return;
    case 0xE: m.mem.wram[address - 0xE000] = value; return;
    default:
      if (address < 0xFE00) {
        m.mem.wram[address - 0xE000] = value;
      } else if (address < 0xFF00) {
        m.mem.oam[address - 0xFE00] = value;
      } else {
        high_page_write<Rules>(m, address, value);
      }
      return;
  }
}

// Hardware profile: a write below the I/O page to a held page, which reaches
// the memories only where nothing holds its address.
void held_write(Machine& m, uint16_t address, uint8_t value);

template <ProfileRules Rules>
struct BusRules;

template <>
struct BusRules<SpecifiedRules> {
  static constexpr bool held(const Machine&, uint16_t) { return false; }
};

template <>
struct BusRules<HardwareRules> {
  static bool held(const Machine& m, uint16_t address) {
    return ((m.unsaved.hw.held_pages >> (address >> 12)) & 1) != 0;
  }
};

template <ProfileRules Rules>
inline void mem_write(Machine& m, uint16_t address, uint8_t value) {
  if (BusRules<Rules>::held(m, address) && address < kIoPageStart) [[unlikely]] {
    held_write(m, address, value);
    return;
  }
  bus_write<Rules>(m, address, value);
}

template <ProfileRules Rules>
inline uint16_t mem_read16(Machine& m, uint16_t address) {
  uint8_t low = mem_read<Rules>(m, address);
  uint8_t high = mem_read<Rules>(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

template <ProfileRules Rules>
inline void mem_write16(Machine& m, uint16_t address, uint16_t value) {
  mem_write<Rules>(m, address, static_cast<uint8_t>(value));
  mem_write<Rules>(m, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

// The bus by the rules of the machine's own profile, for callers outside the
// step loop: the tracer, the tests.
inline uint8_t mem_read(Machine& m, uint16_t address) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return mem_read<Rules>(m, address); });
}

inline void mem_write(Machine& m, uint16_t address, uint8_t value) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { mem_write<Rules>(m, address, value); });
}

inline uint16_t mem_read16(Machine& m, uint16_t address) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return mem_read16<Rules>(m, address); });
}

inline void mem_write16(Machine& m, uint16_t address, uint16_t value) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { mem_write16<Rules>(m, address, value); });
}

}  // namespace vantor
