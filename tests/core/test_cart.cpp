// Cartridge header checks and bank controllers.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/bus/bus.h"
#include "core/cart/cart.h"
#include "core/machine.h"
#include "support/bare_machine.h"
#include "support/test_support.h"

namespace vantor {
namespace {

struct LoadedCart {
  std::unique_ptr<std::string> output = std::make_unique<std::string>();  // what loading reported
  std::unique_ptr<Machine> machine;
};

LoadedCart load_cart(uint8_t type, uint8_t rom_code, uint8_t ram_code, size_t size,
                     EmulationProfile profile = EmulationProfile::kSpecified) {
  test::RomSpec spec;
  spec.type = type;
  spec.rom_code = rom_code;
  spec.ram_code = ram_code;
  spec.size = size;
  std::vector<uint8_t> rom = test::make_rom(spec);
  // Mark every bank with its own number, low byte first, so reads show
  // which bank is mapped.
  for (size_t bank = 1; bank < size / 16384; ++bank) {
    rom[bank * 16384] = static_cast<uint8_t>(bank);
    rom[bank * 16384 + 1] = static_cast<uint8_t>(bank >> 8);
  }
  LoadedCart cart;
  cart.machine = test::machine_with_image(rom, cart.output.get(), profile);
  return cart;
}

struct HeaderCase {
  uint8_t type, rom_code, ram_code;
  size_t file_size;
  uint32_t rom_size, ram_size;
  const char* output;
};

TEST(CartHeader, SizesTypesAndMessages) {
  const HeaderCase cases[] = {
      {0x01, 0x01, 0x00, 65536, 65536, 0, "Info: MBC1 mapper\n"},
      {0x00, 0x00, 0x00, 65536, 32768, 0,
       "Error: Invalid ROM size. Please check that it is not corrupt.\nInfo: No mapper\n"},
      {0x05, 0x05, 0x00, 32768, 32768, 0,
       "Error: Invalid ROM size. Please check that it is not corrupt.\nInfo: MBC2 mapper\n"},
      {0x13, 0x53, 0x03, 1310720, 1310720, 32768, "Info: MBC3 mapper\n"},
      {0x03, 0x00, 0x05, 32768, 32768, 0, "Warning: Invalid RAM size byte\nInfo: MBC1 mapper\n"},
      {0x1B, 0x00, 0x02, 32768, 32768, 8192, "Warning: Unknown cartridge type 1b. Will be emulated as MBC3\n"},
      {0x11, 0x0A, 0x01, 32768, 0, 2048,
       "Warning: Invalid ROM size byte\nError: Invalid ROM size. Please check that it is not "
       "corrupt.\nInfo: MBC3 mapper\n"},
  };
  for (const HeaderCase& c : cases) {
    LoadedCart cart = load_cart(c.type, c.rom_code, c.ram_code, c.file_size);
    EXPECT_EQ(cart.machine->cart.rom_size, c.rom_size) << std::hex << int(c.type);
    EXPECT_EQ(cart.machine->cart.cart_ram_size, c.ram_size) << std::hex << int(c.type);
    EXPECT_EQ(*cart.output, c.output);
  }
}

TEST(CartHeader, RomBufferIsRaisedToWholeBanks) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 32768},     {1, 32768},     {20000, 32768},
                                                 {32768, 32768}, {40000, 49152}, {65536, 65536}};
  for (auto [file_size, buffer] : cases) EXPECT_EQ(cart_image_size(file_size), buffer) << file_size;
}

uint8_t mapped_bank(Machine& m) { return mem_read(m, 0x4000); }

struct BankWrite {
  uint16_t address;
  uint8_t value;
  uint8_t bank;  // rom_bank and the bank mapped at 0x4000 afterwards
};

// Makes the writes in turn, each checked against the bank it selects.
void expect_banks(Machine& m, std::initializer_list<BankWrite> writes) {
  for (const BankWrite& write : writes) {
    mem_write(m, write.address, write.value);
    EXPECT_EQ(m.cart.rom_bank, write.bank) << std::hex << write.address << " " << int(write.value);
    EXPECT_EQ(mapped_bank(m), write.bank) << std::hex << write.address << " " << int(write.value);
  }
}

// The largest ROM each controller addresses, so that no bank number wraps
// around and every register bit shows in the bank it selects.
constexpr size_t kTwoMiB = 128 * 16384;
constexpr size_t kFourMiB = 256 * 16384;

TEST(Mbc1, RomBankSelection) {
  LoadedCart small = load_cart(0x01, 0x02, 0x00, 8 * 16384);
  expect_banks(*small.machine, {{0x2000, 0x00, 1}, {0x2000, 0x1F, 7}, {0x2000, 0x20, 0}, {0x2000, 0x03, 3}});
  EXPECT_EQ(mem_read(*small.machine, 0x0000), small.machine->cart.rom_image[0]);  // bank 0 stays below 0x4000

  LoadedCart cart = load_cart(0x01, 0x06, 0x00, kTwoMiB);
  expect_banks(*cart.machine, {
                                  {0x2000, 0x10, 0x10},  // each of the five low bits
                                  {0x2000, 0x08, 0x08},
                                  {0x2000, 0x04, 0x04},
                                  {0x2000, 0x02, 0x02},
                                  {0x2000, 0x01, 0x01},
                                  {0x2000, 0xFF, 0x1F},  // bits 5-7 of the value are not kept
                                  {0x4000, 0x01, 0x3F},  // each of the two high bits, below them unchanged
                                  {0x4000, 0x02, 0x5F},
                                  {0x4000, 0xFF, 0x7F},
                                  {0x2000, 0x00, 0x61},  // 0 stands for 1 below the high bits
                                  {0x2000, 0x20, 0x60},  // the low bits of 0x20 are 0
                              });
}

TEST(Mbc1, UpperBitsInModeZeroAndRamBanksInModeOne) {
  LoadedCart cart = load_cart(0x03, 0x05, 0x03, 64 * 16384);
  Machine& m = *cart.machine;
  mem_write(m, 0x2000, 0x05);
  mem_write(m, 0x4000, 0x01);
  EXPECT_EQ(m.cart.rom_bank, 0x25);
  EXPECT_EQ(m.cart.ram_bank, 0);

  mem_write(m, 0x6000, 0x01);
  EXPECT_EQ(m.cart.rom_bank, 0x25);  // switching the mode moves no bank bits
  mem_write(m, 0x4000, 0x02);
  EXPECT_EQ(m.cart.ram_bank, 2);
  EXPECT_EQ(m.cart.rom_bank, 0x25);
}

TEST(Mbc1, RamEnableNeedsExactly0A) {
  LoadedCart cart = load_cart(0x03, 0x00, 0x02, 32768);
  Machine& m = *cart.machine;
  EXPECT_EQ(m.cart.ram_enabled, 0);
  mem_write(m, 0x0000, 0x0A);
  EXPECT_EQ(m.cart.ram_enabled, 1);
  mem_write(m, 0xA010, 0x5C);
  EXPECT_EQ(m.cart.cart_ram[0x10], 0x5C);
  mem_write(m, 0x1FFF, 0x1A);
  EXPECT_EQ(m.cart.ram_enabled, 0);
  mem_write(m, 0xA010, 0x00);
  EXPECT_EQ(m.cart.cart_ram[0x10], 0x5C);
}

// Whoever keeps the battery file learns of writes to the RAM and of the RAM
// being switched off after them, the moment games mean their save complete.
class RamActivity : public ::testing::TestWithParam<uint8_t> {};

TEST_P(RamActivity, WritesAndTheRamSwitchedOffAfterThemAreCounted) {
  LoadedCart cart = load_cart(GetParam(), 0x00, 0x02, 32768);
  Machine& m = *cart.machine;
  const auto counts = [&m] { return std::make_pair(m.unsaved.cart_ram_writes, m.unsaved.cart_ram_closes); };
  mem_write(m, 0xA000, 1);
  EXPECT_EQ(counts(), std::make_pair(0u, 0u)) << "a write while the RAM is off";
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0xA000, 1);
  mem_write(m, 0xBFFF, 2);
  mem_write(m, 0x0000, 0x0A);
  EXPECT_EQ(counts(), std::make_pair(2u, 0u)) << "switched on again";
  mem_write(m, 0x0000, 0x00);
  EXPECT_EQ(counts(), std::make_pair(2u, 1u));
  mem_write(m, 0x0000, 0x00);
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x0000, 0x1A);
  EXPECT_EQ(counts(), std::make_pair(2u, 1u)) << "switched off without a write";
}

INSTANTIATE_TEST_SUITE_P(Controllers, RamActivity, ::testing::Values(0x03, 0x06, 0x13),
                         test::named_cases([](uint8_t type) { return "type " + std::to_string(type); }));

TEST(NoMapper, RamWritesAreCountedAndItIsNeverSwitchedOff) {
  LoadedCart cart = load_cart(0x00, 0x00, 0x02, 32768);
  Machine& m = *cart.machine;
  mem_write(m, 0xA000, 1);
  mem_write(m, 0x0000, 0x00);
  EXPECT_EQ(m.unsaved.cart_ram_writes, 1u);
  EXPECT_EQ(m.unsaved.cart_ram_closes, 0u);
}

TEST(Mbc2, AddressBit8SelectsTheRegister) {
  LoadedCart cart = load_cart(0x05, 0x06, 0x00, kTwoMiB);
  Machine& m = *cart.machine;
  expect_banks(m, {
                      {0x2100, 0x03, 3},
                      {0x2000, 0x05, 3},  // address bit 8 clear: not the bank register
                      {0x2100, 0x08, 8},  // each of the four bits
                      {0x2100, 0x04, 4},
                      {0x2100, 0x0F, 15},
                      {0x2100, 0xF2, 2},  // bits 4-7 are not kept
                      {0x2100, 0x00, 0},  // 0 selects bank 0
                  });
  mem_write(m, 0x0100, 0x0A);
  EXPECT_EQ(m.cart.ram_enabled, 0);
  mem_write(m, 0x0000, 0x0A);
  EXPECT_EQ(m.cart.ram_enabled, 1);
}

TEST(Mbc3, BanksAndClockRegisterNumbers) {
  LoadedCart big = load_cart(0x13, 0x07, 0x03, kFourMiB);
  Machine& m = *big.machine;
  expect_banks(m, {
                      {0x2000, 0x80, 0},  // bit 7 is not kept, and only a 0 written becomes 1
                      {0x2000, 0x00, 1},
                      {0x2000, 0x06, 6},
                      {0x2000, 0x40, 0x40},  // each of the seven bits
                      {0x2000, 0x20, 0x20},
                      {0x2000, 0x10, 0x10},
                      {0x2000, 0x08, 0x08},
                      {0x2000, 0xFF, 0x7F},
                  });
  const std::pair<uint8_t, uint8_t> ram_writes[] = {{0x01, 1}, {0x02, 2}, {0x0B, 3}, {0x0A, 2}, {0x04, 0}};
  for (auto [value, bank] : ram_writes) {
    mem_write(m, 0x4000, value);
    EXPECT_EQ(m.cart.ram_bank, bank) << int(value);
  }

  LoadedCart small = load_cart(0x13, 0x00, 0x02, 32768);
  for (uint8_t value : {0x01, 0x02, 0x03, 0x0B}) {
    mem_write(*small.machine, 0x4000, value);
    EXPECT_EQ(small.machine->cart.ram_bank, 0);
  }
}

// Reads of 0xA000-0xBFFF show the selected RAM bank whether or not the RAM is
// enabled, and the whole 8 KiB window even when the cartridge has less.
TEST(CartRamWindow, ReadsTheSelectedBankEnabledOrNot) {
  LoadedCart cart = load_cart(0x13, 0x02, 0x03, 8 * 16384);
  Machine& m = *cart.machine;
  for (uint8_t bank = 0; bank < 4; ++bank) m.cart.cart_ram[bank * 8192u + 0x123] = static_cast<uint8_t>(0xD0 + bank);
  ASSERT_EQ(m.cart.ram_enabled, 0);
  for (uint8_t bank : {2, 0, 3, 1}) {
    mem_write(m, 0x4000, bank);
    EXPECT_EQ(mem_read(m, 0xA123), 0xD0 + bank) << "bank " << int(bank);
  }

  LoadedCart small = load_cart(0x13, 0x00, 0x01, 32768);  // 2 KiB of RAM
  small.machine->cart.cart_ram[0x1FFF] = 0x77;
  EXPECT_EQ(mem_read(*small.machine, 0xBFFF), 0x77);
}

TEST(NoMapper, RamIsEnabledAndRomWritesAreIgnored) {
  LoadedCart cart = load_cart(0x00, 0x00, 0x00, 32768);
  Machine& m = *cart.machine;
  mem_write(m, 0xA000, 0x42);
  EXPECT_EQ(mem_read(m, 0xA000), 0x42);
  mem_write(m, 0x2000, 0x05);
  EXPECT_EQ(m.cart.rom_bank, 1);
  EXPECT_EQ(m.cart.rom_image[0x2000], 0);
}

TEST(InvalidRomSize, BankWritesNeverDivideByZero) {
  for (uint8_t type : {0x01, 0x05, 0x11}) {
    LoadedCart cart = load_cart(type, 0x99, 0x00, 32768);
    Machine& m = *cart.machine;
    EXPECT_EQ(m.cart.rom_size, 0u);
    mem_write(m, 0x2100, 0x07);
    mem_write(m, 0x4000, 0x03);
    EXPECT_EQ(m.cart.rom_bank, 1);
    EXPECT_EQ(mem_read(m, 0x4000), 1);
  }
}

}  // namespace
}  // namespace vantor
