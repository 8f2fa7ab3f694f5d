#include "core/bus/bus.h"

#include "core/cart/cart.h"

namespace vantor {

namespace {

constexpr uint32_t kPageSize = 0x1000;

// Maps count pages from first onwards to consecutive 4 KiB of base, or
// leaves them to the handlers when there is no base.
void map_pages(Machine& m, int first, int count, const uint8_t* base) {
  for (int i = 0; i < count; ++i) m.unsaved.read_pages[first + i] = base != nullptr ? base + i * kPageSize : nullptr;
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
}

template <ProfileRules Rules>
uint8_t mem_read_unmapped(Machine& m, uint16_t address) {
  if (address >= 0xFF00) return high_page_read<Rules>(m, static_cast<uint8_t>(address));
  if (address < 0x8000) {
    const uint8_t original = address < 0x4000 ? m.cart.rom_image[m.cart.hw.low_rom_bank * kRomBankSize + address]
                                              : m.cart.cart_read(m, address);
    return rom_patched(m.unsaved.rom_patches, address, original);
  }
  if (address < 0xC000) return cart_ram_read(m, address);
  if (address < 0xFE00) return m.mem.wram[address - 0xE000];
  return m.mem.oam[address - 0xFE00];
}

template uint8_t mem_read_unmapped<SpecifiedRules>(Machine&, uint16_t);
template uint8_t mem_read_unmapped<HardwareRules>(Machine&, uint16_t);

}  // namespace vantor
