#include "core/cart/cart.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/bus/bus.h"
#include "core/cart/cart_type.h"
#include "core/log.h"
#include "core/machine.h"

namespace vantor {

namespace {

constexpr uint8_t kRamEnableValue = 0x0A;
constexpr uint32_t kMbc2RamSize = 512;  // 512 half-bytes, each kept in a whole byte
constexpr uint16_t kMbc2RamAddressMask = kMbc2RamSize - 1;
constexpr uint8_t kHalfByte = 0x0F;
constexpr uint8_t kMbc2BatteryType = 0x06;
// Nothing drives the bus where no RAM answers.
constexpr uint8_t kUndrivenByte = 0xFF;
// An MBC1 multicart is an 8 Mbit ROM of four games of 16 banks.
constexpr uint32_t kMbc1MulticartBanks = 64;
constexpr uint32_t kMbc1MulticartGameBanks = 16;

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
  const uint32_t selected = bank % banks;
  m.cart.rom_bank = static_cast<uint8_t>(selected);
  m.cart.hw.rom_bank_high = static_cast<uint8_t>(selected >> 8);
  map_read_pages(m);
}

// MBC1 and MBC3 have two RAM bank lines, MBC5 four.
void select_ram_bank(Machine& m, uint8_t value, uint8_t bank_bits = 3) {
  if (m.cart.cart_ram_size < kRamBankSize) return;
  m.cart.ram_bank = static_cast<uint8_t>((value & bank_bits) % (m.cart.cart_ram_size / kRamBankSize));
  map_read_pages(m);
}

uint32_t selected_rom_bank(const Machine& m) { return m.cart.rom_bank | m.cart.hw.rom_bank_high << 8; }

bool ram_window_handled(const CartState& cart) {
  return cart.hw.clock.selected != 0 || cart.hw.ram_half_bytes || (cart.hw.ram_off_reads_ff && cart.ram_enabled == 0);
}

// The bus reads 0xA000-0xBFFF in place unless the cartridge's handlers must
// see each access.
void update_ram_window(Machine& m) {
  const bool handled = ram_window_handled(m.cart);
  if (handled == m.cart.hw.ram_handled) return;
  m.cart.hw.ram_handled = handled;
  map_read_pages(m);
}

void set_ram_enabled(Machine& m, bool enabled) {
  if (enabled && m.cart.ram_enabled == 0) m.unsaved.cart_ram_writes_at_on = m.unsaved.cart_ram_writes;
  if (!enabled && m.cart.ram_enabled != 0 && m.unsaved.cart_ram_writes != m.unsaved.cart_ram_writes_at_on)
    ++m.unsaved.cart_ram_closes;
  m.cart.ram_enabled = enabled ? 1 : 0;
  update_ram_window(m);
}

// The RAM-enable register of every controller: only 0x0A switches the RAM on.
void write_ram_enable(Machine& m, uint8_t value) { set_ram_enabled(m, value == kRamEnableValue); }

// The console's MBC1 and MBC2 look at the low four bits only.
void write_ram_enable_low_nibble(Machine& m, uint8_t value) {
  set_ram_enabled(m, (value & kHalfByte) == kRamEnableValue);
}

uint8_t nonzero_bank_value(uint8_t value) { return value == 0 ? 1 : value; }

uint8_t plain_read(Machine& m, uint16_t address) { return m.cart.rom_image[address]; }

uint8_t banked_read(Machine& m, uint16_t address) {
  if (address < 0x4000) return m.cart.rom_image[address];
  return m.cart.rom_image[selected_rom_bank(m) * kRomBankSize + (address & 0x3FFF)];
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

// The banks the console's MBC1 shows, from its registers: BANK2 above BANK1
// at 0x4000-0x7FFF; in mode 1 also BANK2 alone at 0x0000-0x3FFF and as the
// RAM bank, which mode 0 keeps at 0.
void mbc1_map(Machine& m) {
  CartState::Hardware& hw = m.cart.hw;
  const uint32_t low_bits = hw.mbc1_multicart ? hw.mbc1_bank1 % kMbc1MulticartGameBanks : hw.mbc1_bank1;
  const uint32_t high_bits = hw.mbc1_bank2 * (hw.mbc1_multicart ? kMbc1MulticartGameBanks : 32u);
  const bool mode1 = m.cart.mbc1_mode != 0;
  const uint32_t banks = rom_bank_count(m);
  if (banks != 0) hw.low_rom_bank = static_cast<uint8_t>(mode1 ? high_bits % banks : 0);
  select_rom_bank(m, high_bits | low_bits);
  select_ram_bank(m, mode1 ? hw.mbc1_bank2 : 0);
}

// The console's MBC1 keeps what is written in its registers. BANK1 tests
// only its five bits for 0, so writing 0x20, 0x40 or 0x60 selects bank 1
// of the low bits, never 0.
void mbc1_hardware_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 0: write_ram_enable_low_nibble(m, value); return;
    case 1: m.cart.hw.mbc1_bank1 = nonzero_bank_value(value & 0x1F); break;
    case 2: m.cart.hw.mbc1_bank2 = value & 3; break;
    default: m.cart.mbc1_mode = value & 1; break;
  }
  mbc1_map(m);
}

// MBC1 multicarts put four games of 16 banks on an 8 Mbit ROM, each with a
// header of its own: the console's logo in the header of bank 0x10 tells
// them from a single game of that size.
bool holds_mbc1_multicart(const Machine& m) {
  if (rom_bank_count(m) != kMbc1MulticartBanks) return false;
  const uint8_t* second_game = m.cart.rom_image.get() + kMbc1MulticartGameBanks * kRomBankSize;
  return std::equal(kLogo.begin(), kLogo.end(), second_game + kHeaderLogo);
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

// The console's MBC2 decodes all of 0x0000-0x3FFF by address bit 8: clear,
// the RAM enable; set, the ROM bank, four bits where 0 means 1.
void mbc2_hardware_write(Machine& m, uint16_t address, uint8_t value) {
  if (address >= 0x4000) return;
  if ((address & 0x0100) == 0) {
    write_ram_enable_low_nibble(m, value);
  } else {
    select_rom_bank(m, nonzero_bank_value(value & kHalfByte));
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

// Values 0x08-0x0C of the RAM bank register show a clock register instead of
// the RAM.
void mbc3_clock_write(Machine& m, uint16_t address, uint8_t value) {
  switch (address >> 13) {
    case 2: {
      const bool clock_register = value >= kFirstClockRegister && value < kFirstClockRegister + kClockRegisters;
      m.cart.hw.clock.selected = clock_register ? value : 0;
      if (!clock_register) select_ram_bank(m, value);
      update_ram_window(m);
      map_read_pages(m);
      break;
    }
    case 3: clock_latch_write(m.cart.hw.clock, value); break;
    default: mbc3_write(m, address, value); break;
  }
}

void mbc5_write(Machine& m, uint16_t address, uint8_t value, uint8_t ram_bank_bits) {
  switch (address >> 12) {
    case 0x0:
    case 0x1: write_ram_enable(m, value); break;
    case 0x2: select_rom_bank(m, (m.cart.hw.rom_bank_high << 8u) | value); break;
    case 0x3: select_rom_bank(m, ((value & 1u) << 8) | m.cart.rom_bank); break;
    case 0x4:
    case 0x5: select_ram_bank(m, value, ram_bank_bits); break;
    default: break;
  }
}

constexpr uint8_t kMbc5RamBankBits = 0x0F;
// On rumble cartridges bit 3 drives the motor, not the RAM.
constexpr uint8_t kMbc5RumbleRamBankBits = 0x07;

void mbc5_plain_write(Machine& m, uint16_t address, uint8_t value) { mbc5_write(m, address, value, kMbc5RamBankBits); }

void mbc5_rumble_write(Machine& m, uint16_t address, uint8_t value) {
  mbc5_write(m, address, value, kMbc5RumbleRamBankBits);
}

template <ProfileRules Rules>
struct CartRules;

template <>
struct CartRules<SpecifiedRules> {
  static constexpr uint8_t kLastRomSizeCode = 0x07;
  static constexpr auto& kRamSizes = kHeaderRamSizes;
  static constexpr CartWrite kMbc1Write = mbc1_write;
  static constexpr CartWrite kMbc2Write = mbc2_write;
  // The RAM window reads what it holds, switched on or off, and MBC2's RAM
  // is whole bytes; there are no multicarts.
  static constexpr bool kConsoleRam = false;
  static bool multicart(const Machine&) { return false; }
  // A type no controller claims runs as MBC3, which the hardware profile
  // may run better.
  static void unlisted(Machine& m) { report_hardware_need(m, HardwareNeed::UnlistedCartridge); }
};

template <>
struct CartRules<HardwareRules> {
  // The largest ROM, code 0x08 (8 MiB), takes the ninth bank bit of MBC5.
  static constexpr uint8_t kLastRomSizeCode = 0x08;
  static constexpr auto& kRamSizes = kHardwareHeaderRamSizes;
  static constexpr CartWrite kMbc1Write = mbc1_hardware_write;
  static constexpr CartWrite kMbc2Write = mbc2_hardware_write;
  static constexpr bool kConsoleRam = true;
  static bool multicart(const Machine& m) { return holds_mbc1_multicart(m); }
  static void unlisted(Machine&) {}
};

template <ProfileRules Rules>
uint32_t header_rom_size(const Host& host, uint8_t code) {
  if (code <= CartRules<Rules>::kLastRomSizeCode) return kMinRomSize << code;
  if (code >= 0x52 && code <= 0x54) return 1048576u + (131072u << (code - 0x52));
  log_warning(host, "Invalid ROM size byte");
  return 0;
}

template <ProfileRules Rules>
uint32_t header_ram_size(const Host& host, uint8_t code) {
  if (code < CartRules<Rules>::kRamSizes.size()) return CartRules<Rules>::kRamSizes[code];
  log_warning(host, "Invalid RAM size byte");
  return 0;
}

// RAM beyond cart_ram's 32 KiB gets storage of its own, for this cartridge only.
void provide_ram_storage(CartState& cart) {
  if (cart.cart_ram_size <= kCartRamCapacity) {
    cart.hw.large_ram.reset();
    return;
  }
  cart.hw.large_ram = std::make_unique<uint8_t[]>(cart.cart_ram_size);
}

template <ProfileRules Rules>
void bind_controller(Machine& m, uint8_t type) {
  const CartType kind = cart_type<Rules>(type);
  switch (kind.controller) {
    case CartController::None:
      m.cart.cart_read = plain_read;
      m.cart.cart_write = no_mapper_write;
      m.cart.ram_enabled = 1;
      log_info(m.host, "No mapper");
      return;
    case CartController::Mbc1:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = CartRules<Rules>::kMbc1Write;
      m.cart.hw.mbc1_multicart = CartRules<Rules>::multicart(m);
      log_info(m.host, "MBC1 mapper");
      return;
    case CartController::Mbc2:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = CartRules<Rules>::kMbc2Write;
      m.cart.hw.ram_half_bytes = CartRules<Rules>::kConsoleRam;
      log_info(m.host, "MBC2 mapper");
      return;
    case CartController::Mbc3:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = kind.clock ? mbc3_clock_write : mbc3_write;
      m.cart.hw.clock.present = kind.clock;
      if (kind.known) {
        log_info(m.host, "MBC3 mapper");
      } else {
        log_warning(m.host, "Unknown cartridge type %02x. Will be emulated as MBC3", type);
        CartRules<Rules>::unlisted(m);
      }
      return;
    case CartController::Mbc5:
      m.cart.cart_read = banked_read;
      m.cart.cart_write = kind.rumble ? mbc5_rumble_write : mbc5_plain_write;
      log_info(m.host, "MBC5 mapper");
      return;
  }
}

template <ProfileRules Rules>
void init_cartridge(Machine& m, uint32_t buffer_size) {
  const uint32_t header_size = header_rom_size<Rules>(m.host, m.cart.rom_image[kHeaderRomSize]);
  if (header_size != buffer_size) log_error(m.host, "Invalid ROM size. Please check that it is not corrupt.");
  m.cart.rom_size = header_size < buffer_size ? header_size : buffer_size;
  m.cart.cart_ram_size = header_ram_size<Rules>(m.host, m.cart.rom_image[kHeaderRamSize]);
  provide_ram_storage(m.cart);
  std::memset(cart_ram_banks(m.cart), 0, cart_ram_in_use(m));
  m.cart.rom_bank = 1;
  m.cart.ram_bank = 0;
  m.cart.mbc1_mode = 0;
  m.cart.ram_enabled = 0;
  m.cart.hw.rom_bank_high = 0;
  m.cart.hw.low_rom_bank = 0;
  m.cart.hw.mbc1_bank1 = 1;
  m.cart.hw.mbc1_bank2 = 0;
  m.cart.hw.mbc1_multicart = false;
  m.cart.hw.ram_half_bytes = false;
  m.cart.hw.ram_off_reads_ff = CartRules<Rules>::kConsoleRam;
  m.cart.hw.clock = CartClock{};
  m.cart.kept_clock_trailer_size = 0;
  bind_controller<Rules>(m, m.cart.rom_image[kHeaderType]);
  m.cart.hw.ram_handled = ram_window_handled(m.cart);
  map_read_pages(m);
}

}  // namespace

uint32_t cart_image_size(uint32_t file_size) {
  const uint32_t raised = file_size < kMinRomSize ? kMinRomSize : file_size;
  return (raised + kRomBankSize - 1) / kRomBankSize * kRomBankSize;
}

void cart_init(Machine& m, uint32_t buffer_size) {
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { init_cartridge<Rules>(m, buffer_size); });
}

// Without a controller the image's second bank is always there, whatever
// rom_bank a save state may hold.
uint32_t cart_switchable_rom_bank(const Machine& m) {
  return m.cart.cart_read == plain_read ? 1 : selected_rom_bank(m);
}

// Only while the RAM window is handled: switched off, a clock register, or
// MBC2's half-bytes, whose upper half nothing drives.
uint8_t cart_ram_read(Machine& m, uint16_t address) {
  if (m.cart.ram_enabled == 0) return kUndrivenByte;
  if (m.cart.hw.clock.selected != 0) return clock_read(m.cart.hw.clock);
  return static_cast<uint8_t>(~kHalfByte | cart_ram_banks(m.cart)[address & kMbc2RamAddressMask]);
}

// Only for RAM switched on: a clock register, or MBC2's half-bytes.
void cart_ram_write(Machine& m, uint16_t address, uint8_t value) {
  if (m.cart.hw.clock.selected != 0) {
    clock_write(m.cart.hw.clock, value);
    return;
  }
  cart_ram_banks(m.cart)[address & kMbc2RamAddressMask] = value & kHalfByte;
  ++m.unsaved.cart_ram_writes;
}

void cart_restored(Machine& m) {
  if (m.cart.cart_write == mbc1_hardware_write) mbc1_map(m);
  m.cart.hw.ram_handled = ram_window_handled(m.cart);
}

uint32_t cart_ram_in_use(const Machine& m) {
  const uint32_t capacity = m.cart.hw.large_ram ? m.cart.cart_ram_size : kCartRamCapacity;
  const uint32_t declared = std::min<uint32_t>(m.cart.cart_ram_size, capacity);
  return is_mbc2(m) ? std::max(declared, kMbc2RamSize) : declared;
}

bool cart_ram_has_battery(const Machine& m) {
  if (is_mbc2(m) && m.cart.cart_ram_size == 0) return m.cart.rom_image[kHeaderType] == kMbc2BatteryType;
  return m.cart.cart_ram_size != 0;
}

}  // namespace vantor
