#include "core/bus/bus.h"

#include <bit>

#include "core/bus/oam_bug.h"
#include "core/cart/cart.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"

namespace vantor {

namespace {

constexpr uint32_t kPageSize = 0x1000;
constexpr int kMappedPages = 15;  // all but the last, whose memories the handlers read
constexpr uint16_t kOamStart = 0xFE00;
constexpr uint16_t kVideoRamStart = 0x8000;
constexpr uint16_t kVideoRamEnd = 0xA000;
// What a shut memory reads.
constexpr uint8_t kShutRead = 0xFF;

// The held pages, a bit each: the external bus is the cartridge, work RAM
// and its echo; the last page also holds OAM.
constexpr uint16_t kExternalBusPages = 0xFCFF;
constexpr uint16_t kVideoRamPages = 0x0300;
constexpr uint16_t kLastPage = 0x8000;
// The pages whose bytes depend on where the LCD, OAM DMA and the timers
// stand are always left to the handlers: the processor's fast path then
// needs no test of the address to know when to bring the units up to its
// access, only the null page it meets anyway.
constexpr uint16_t kPagesFollowingClocks = kVideoRamPages | kLastPage;

// Maps count pages from first onwards to consecutive 4 KiB of base, or
// leaves them to the handlers when there is no base.
void map_pages(Machine& m, int first, int count, const uint8_t* base) {
  for (int i = 0; i < count; ++i) m.unsaved.read_pages[first + i] = base != nullptr ? base + i * kPageSize : nullptr;
}

// The processor reads the pages held from it through the handlers: those of
// pages, where they may have changed.
void hold_pages(Machine& m, uint16_t pages) {
  const uint16_t held = m.unsaved.hw.held_pages;
  for (pages &= (1u << kMappedPages) - 1; pages != 0; pages &= pages - 1) {
    const int page = std::countr_zero(pages);
    m.unsaved.read_pages[page] = (held >> page & 1) != 0 ? nullptr : m.unsaved.bus_pages[page];
  }
}

bool is_video_ram(uint16_t address) { return address >= kVideoRamStart && address < kVideoRamEnd; }

bool on_bus(DmaBus bus, uint16_t address) {
  switch (bus) {
    case DmaBus::kExternal: return !is_video_ram(address);
    case DmaBus::kVideo: return is_video_ram(address);
    default: return false;
  }
}

// The memories' own answer below the I/O page, for the pages read_pages
// leaves null when nothing holds them.
uint8_t memory_read_unmapped(Machine& m, uint16_t address) {
  if (address < 0x8000) {
    const uint8_t original = address < 0x4000 ? m.cart.rom_image[m.cart.hw.low_rom_bank * kRomBankSize + address]
                                              : m.cart.cart_read(m, address);
    return rom_patched(m.unsaved.rom_patches, address, original);
  }
  if (address < 0xC000) return cart_ram_read(m, address);
  if (address < kOamStart) return m.mem.wram[address - 0xE000];
  return m.mem.oam[address - kOamStart];
}

// A read of a held page below the I/O page: the transfer's byte on the bus
// it holds, 0xFF from a shut memory.
uint8_t held_read(Machine& m, uint16_t address) {
  if (address >= kOamStart) return oam_area_read(m, address, false);
  if (on_bus(m.unsaved.hw.dma_bus, address)) return m.dma.hw.bus_value;
  if (is_video_ram(address)) {
    const bool shut = m.unsaved.hw.video_ram_held && !lcd_vram_readable(m);
    return shut ? kShutRead : m.mem.vram[address - kVideoRamStart];
  }
  return memory_read_unmapped(m, address);
}

}  // namespace

void map_read_pages(Machine& m) {
  const uint8_t* rom = m.cart.rom_image.get();
  map_pages(m, 0x0, 4, rom != nullptr ? rom + m.cart.hw.low_rom_bank * kRomBankSize : nullptr);
  map_pages(m, 0x4, 4, rom != nullptr ? rom + cart_switchable_rom_bank(m) * kRomBankSize : nullptr);
  map_pages(m, 0x8, 2, m.mem.vram.data());
  // The window is not masked by the cartridge's RAM size, and in the
  // specified profile reads work whether or not the RAM is enabled. The
  // cartridge's handlers read what the RAM does not hold itself.
  map_pages(m, 0xA, 2, m.cart.hw.ram_handled ? nullptr : cart_ram_banks(m.cart) + m.cart.ram_bank * kRamBankSize);
  map_pages(m, 0xC, 2, m.mem.wram.data());
  map_pages(m, 0xE, 1, m.mem.wram.data());
  if (m.unsaved.rom_patches.pages != 0) [[unlikely]] {
    for (int page = 0; page < 8; ++page) {
      if ((m.unsaved.rom_patches.pages >> page & 1) != 0) m.unsaved.read_pages[page] = nullptr;
    }
  }
  m.unsaved.bus_pages = m.unsaved.read_pages;
  if (m.unsaved.hw.held_pages != 0) [[unlikely]]
    hold_pages(m, m.unsaved.hw.held_pages);
}

template <ProfileRules Rules>
uint8_t mem_read_unmapped(Machine& m, uint16_t address) {
  if (address >= 0xFF00) return high_page_read<Rules>(m, static_cast<uint8_t>(address));
  if (BusRules<Rules>::held(m, address)) return held_read(m, address);
  return memory_read_unmapped(m, address);
}

template uint8_t mem_read_unmapped<SpecifiedRules>(Machine&, uint16_t);
template uint8_t mem_read_unmapped<HardwareRules>(Machine&, uint16_t);

uint8_t bus_memory_read(Machine& m, uint16_t address) {
  const uint8_t* page = m.unsaved.bus_pages[address >> 12];
  if (page != nullptr) return page[address & 0x0FFF];
  return memory_read_unmapped(m, address);
}

void bus_holds_update(Machine& m) {
  UnsavedState::Hardware& hold = m.unsaved.hw;
  hold.dma_bus = oam_dma_bus(m);
  hold.oam_held_by_dma = hold.dma_bus != DmaBus::kNone;
  hold.oam_held = hold.oam_held_by_dma || lcd_holds_oam(m);
  hold.video_ram_held = lcd_holds_video_ram(m);
  uint16_t pages = kPagesFollowingClocks;
  if (hold.dma_bus == DmaBus::kExternal) pages |= kExternalBusPages;
  const uint16_t changed = pages ^ hold.held_pages;
  if (changed == 0) return;
  hold.held_pages = pages;
  hold_pages(m, changed);
}

// The transfer drives the bus it holds, so the processor's writes there are
// lost, as they are to a shut memory.
void held_write(Machine& m, uint16_t address, uint8_t value) {
  if (address >= kOamStart) {
    const UnsavedState::Hardware& hold = m.unsaved.hw;
    if (hold.oam_held_by_dma || (hold.oam_held && !lcd_oam_writable(m))) return oam_area_written(m);
  } else if (on_bus(m.unsaved.hw.dma_bus, address) ||
             (is_video_ram(address) && m.unsaved.hw.video_ram_held && !lcd_vram_writable(m))) {
    return;
  }
  bus_write<HardwareRules>(m, address, value);
}

uint8_t oam_area_read(Machine& m, uint16_t address, bool stepping) {
  const bool shut = m.unsaved.hw.oam_held_by_dma || (m.unsaved.hw.oam_held && !lcd_oam_readable(m));
  if (!shut) return m.mem.oam[address - kOamStart];
  if (!m.unsaved.hw.oam_held_by_dma) {
    if (stepping) {
      oam_bug_read_stepping(m);
    } else {
      oam_bug_read(m);
    }
  }
  return kShutRead;
}

void oam_area_written(Machine& m) {
  if (!m.unsaved.hw.oam_held_by_dma) oam_bug_write(m);
}

}  // namespace vantor
