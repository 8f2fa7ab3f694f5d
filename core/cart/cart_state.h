// The cartridge: its image, its RAM and the banking state of its controller.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/cart/cart_clock.h"

namespace vantor {

struct Machine;
using CartRead = uint8_t (*)(Machine&, uint16_t address);
using CartWrite = void (*)(Machine&, uint16_t address, uint8_t value);

inline constexpr uint32_t kRomBankSize = 16384;
inline constexpr uint32_t kRamBankSize = 8192;
inline constexpr int kCartRamCapacity = 32768;  // four RAM banks
// The smallest cartridge, ROM size code 0: the two banks the bus shows at
// 0x0000-0x7FFF. Code n stands for this many bytes shifted left by n.
inline constexpr uint32_t kMinRomSize = 2 * kRomBankSize;
// The cartridge RAM sizes of RAM size codes 0-3.
inline constexpr std::array<uint32_t, 4> kHeaderRamSizes = {0, 2048, kRamBankSize, kCartRamCapacity};
// The hardware profile also knows codes 4 (128 KiB, sixteen banks) and 5
// (64 KiB, eight), which only MBC5's four bank lines reach.
inline constexpr uint32_t kLargeCartRamCapacity = 131072;
inline constexpr std::array<uint32_t, 6> kHardwareHeaderRamSizes = {
    0, 2048, kRamBankSize, kCartRamCapacity, kLargeCartRamCapacity, kLargeCartRamCapacity / 2};
// The clock as battery files keep it after the RAM: the five counters and
// the five latched ones as 32-bit little-endian words, then the UNIX time of
// the save as a 64-bit word (some programs write it as a 32-bit one).
inline constexpr int kClockTrailerSize = 48;
inline constexpr int kShortClockTrailerSize = 44;
// No cartridge is larger: a file beyond it is no cartridge image.
inline constexpr uint32_t kMaxRomFileSize = 8u * 1024 * 1024;

struct CartState {
  std::unique_ptr<uint8_t[]> rom_image;
  uint32_t rom_image_size = 0;  // bytes in rom_image (the raised file size)
  std::array<uint8_t, kCartRamCapacity> cart_ram{};

  uint32_t rom_size = 0;
  uint32_t cart_ram_size = 0;
  uint8_t rom_bank = 0;
  uint8_t ram_bank = 0;
  uint8_t mbc1_mode = 0;
  uint8_t ram_enabled = 0;
  // The clock trailer of the battery file as it was read, for a profile that
  // runs no clock: written back unchanged, so switching profiles loses no time.
  std::array<uint8_t, kClockTrailerSize> kept_clock_trailer{};
  uint8_t kept_clock_trailer_size = 0;
  CartRead cart_read = nullptr;
  CartWrite cart_write = nullptr;

  // What only the hardware profile's cartridges have: MBC5, the MBC3 clock
  // and the console's MBC1 and MBC2.
  struct Hardware {
    // RAM of more than 32 KiB, in place of cart_ram; null otherwise.
    // cart_ram_banks says which one holds the banks.
    std::unique_ptr<uint8_t[]> large_ram;
    uint8_t rom_bank_high = 0;  // bit 8 of the ROM bank, which only MBC5 has
    // The bank shown at 0x0000-0x3FFF: 0 but in MBC1's mode 1.
    uint8_t low_rom_bank = 0;
    // MBC1's two bank registers as written, which the banks shown derive
    // from: BANK1, the low five bits of the ROM bank (never 0), and BANK2,
    // two bits above them or the RAM bank.
    uint8_t mbc1_bank1 = 1;
    uint8_t mbc1_bank2 = 0;
    // An MBC1 multicart, whose BANK1 reaches four bits only, so that BANK2
    // picks one of four games of 16 banks.
    bool mbc1_multicart = false;
    // MBC2's RAM: 512 half-bytes, each address of 0xA000-0xBFFF one of them.
    bool ram_half_bytes = false;
    // The RAM switched off reads 0xFF, as nothing drives the bus.
    bool ram_off_reads_ff = false;
    // Whether 0xA000-0xBFFF is reached through the cartridge's handlers
    // (cart_ram_read, cart_ram_write) rather than straight in the RAM: a
    // clock register is shown there, the RAM is MBC2's, or it is off and
    // reads 0xFF.
    bool ram_handled = false;
    CartClock clock;
  };
  Hardware hw;
};

// Where the RAM banks lie, bank 0 first.
inline uint8_t* cart_ram_banks(CartState& cart) {
  return cart.hw.large_ram ? cart.hw.large_ram.get() : cart.cart_ram.data();
}
inline const uint8_t* cart_ram_banks(const CartState& cart) {
  return cart.hw.large_ram ? cart.hw.large_ram.get() : cart.cart_ram.data();
}

}  // namespace vantor
