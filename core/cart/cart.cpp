#include "core/cart/cart.h"

#include <algorithm>
#include <cstring>

#include "core/bus/bus.h"
#include "core/cart/cart_type.h"
#include "core/log.h"
#include "core/machine.h"

namespace vantor {

namespace {

constexpr uint8_t kRamEnableValue = 0x0A;
constexpr uint32_t kMbc2RamSize = 512;  // 512 half-bytes, each kept in a whole byte
constexpr uint8_t kMbc2BatteryType = 0x06;

bool is_mbc2(const Machine& m) {
  return m.cart.rom_image != nullptr && cart_type(m.cart.rom_image[kHeaderType]).controller == CartController::Mbc2;
}

uint32_t rom_bank_count(const Machine& m) { return m.cart.rom_size / kRomBankSize; }

// Every computed ROM bank is reduced modulo the bank count. An image with no
// whole bank (an invalid size code) has nothing to reduce by, so the bank
// stays where it was rather than dividing by zero.
void select_rom_bank(Machine& m, uint32_t bank) {
  const uint32_t banks = rom_bank_count(m);
  if (banks == 0) return;
  m.cart.rom_bank = static_cast<uint8_t>(bank % banks);
  map_read_pages(m);
}

void select_ram_bank(Machine& m, uint8_t value) {
  if (m.cart.cart_ram_size < kRamBankSize) return;
  m.cart.ram_bank = static_cast<uint8_t>((value & 3) % (m.cart.cart_ram_size / kRamBankSize));
  map_read_pages(m);
}

// The RAM-enable register of every controller: only 0x0A switches the RAM on.
void write_ram_enable(Machine& m, uint8_t value) {
  const uint8_t enabled = value == kRamEnableValue ? 1 : 0;
  if (enabled != 0 && m.cart.ram_enabled == 0) m.unsaved.cart_ram_writes_at_on = m.unsaved.cart_ram_writes;
  if (enabled == 0 && m.cart.ram_enabled != 0 && m.unsaved.cart_ram_writes != m.unsaved.cart_ram_writes_at_on)
    ++m.unsaved.cart_ram_closes;
  m.cart.ram_enabled = enabled;
}

uint8_t nonzero_bank_value(uint8_t value) { return value == 0 ? 1 : value; }

uint8_t plain_read(Machine& m, uint16_t address) { return m.cart.rom_image[address]; }

uint8_t banked_read(Machine& m, uint16_t address) {
  if (address < 0x4000) return m.cart.rom_image[address];
  return m.cart.rom_image[m.cart.rom_bank * kRomBankSize + (address & 0x3FFF)];
}

void no_mapper_write(Machine&, uint16_t, uint8_t) {}

void mbc1_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 0: write_ram_enable(m, value); break;
    case 1: select_rom_bank(m, (m.cart.rom_bank & 0xE0u) | (nonzero_bank_value(value) & 0x1Fu)); break;
    case 2:
      if (m.cart.mbc1_mode == 0) {
        select_rom_bank(m, ((value & 3u) << 5) | (m.cart.rom_bank & 0x1Fu));
      } else {
        select_ram_bank(m, value);
      }
      break;
    default: m.cart.mbc1_mode = value & 1; break;
  }
}

void mbc2_write(Machine& m, uint16_t address, uint8_t value) {
  const bool address_bit8 = (address & 0x0100) != 0;
  switch (address >> 13) {
    case 0:
      if (!address_bit8) write_ram_enable(m, value);
      break;
    case 1:
      if (address_bit8) select_rom_bank(m, value & 0x0Fu);
      break;
    default: break;
  }
}

void mbc3_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 0: write_ram_enable(m, value); break;
    case 1: select_rom_bank(m, nonzero_bank_value(value) & 0x7Fu); break;
    case 2:
      // Clock register numbers are not special: there is no clock.
      select_ram_bank(m, value);
      break;
    default: break;
  }
}

uint32_t header_rom_size(const Host& host, uint8_t code) {
  if (code <= 0x07) return kMinRomSize << code;
  if (code >= 0x52 && code <= 0x54) return 1048576u + (131072u << (code - 0x52));
  log_warning(host, "Invalid ROM size byte");
  return 0;
}

uint32_t header_ram_size(const Host& host, uint8_t code) {
  if (code < kHeaderRamSizes.size()) return kHeaderRamSizes[code];
  log_warning(host, "Invalid RAM size byte");
  return 0;
}

void bind_controller(Machine& m, uint8_t type) {
  const CartType kind = cart_type(type);
  switch (kind.controller) {
    case CartController::None:
      m.cart.cart_read = plain_read;
      m.cart.cart_write = no_mapper_write;
      m.cart.ram_enabled = 1;
      log_info(m.host, "No mapper");
      return;
    case CartController::Mbc1:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = mbc1_write;
      log_info(m.host, "MBC1 mapper");
      return;
    case CartController::Mbc2:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = mbc2_write;
      log_info(m.host, "MBC2 mapper");
      return;
    case CartController::Mbc3:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = mbc3_write;
      if (kind.known) {
        log_info(m.host, "MBC3 mapper");
      } else {
        log_warning(m.host, "Unknown cartridge type %02x. Will be emulated as MBC3", type);
        report_hardware_need(m, HardwareNeed::UnlistedCartridge);
      }
      return;
  }
}

}  // namespace

uint32_t cart_image_size(uint32_t file_size) {
  const uint32_t raised = file_size < kMinRomSize ? kMinRomSize : file_size;
  return (raised + kRomBankSize - 1) / kRomBankSize * kRomBankSize;
}

void cart_init(Machine& m, uint32_t buffer_size) {
  const uint32_t header_size = header_rom_size(m.host, m.cart.rom_image[kHeaderRomSize]);
  if (header_size != buffer_size) log_error(m.host, "Invalid ROM size. Please check that it is not corrupt.");
  m.cart.rom_size = header_size < buffer_size ? header_size : buffer_size;
  m.cart.cart_ram_size = header_ram_size(m.host, m.cart.rom_image[kHeaderRamSize]);
  std::memset(m.cart.cart_ram.data(), 0, cart_ram_in_use(m));
  m.cart.rom_bank = 1;
  m.cart.ram_bank = 0;
  m.cart.mbc1_mode = 0;
  m.cart.ram_enabled = 0;
  bind_controller(m, m.cart.rom_image[kHeaderType]);
  map_read_pages(m);
}

// Without a controller the image's second bank is always there, whatever
// rom_bank a save state may hold.
uint32_t cart_switchable_rom_bank(const Machine& m) { return m.cart.cart_read == plain_read ? 1 : m.cart.rom_bank; }

uint32_t cart_ram_in_use(const Machine& m) {
  const uint32_t declared = std::min<uint32_t>(m.cart.cart_ram_size, kCartRamCapacity);
  return is_mbc2(m) ? std::max(declared, kMbc2RamSize) : declared;
}

bool cart_ram_has_battery(const Machine& m) {
  if (is_mbc2(m) && m.cart.cart_ram_size == 0) return m.cart.rom_image[kHeaderType] == kMbc2BatteryType;
  return m.cart.cart_ram_size != 0;
}

}  // namespace vantor
