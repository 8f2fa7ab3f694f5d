// The hardware profile's cartridges: MBC5, the clock of MBC3 and the
// console's MBC1 and MBC2.
#include <gtest/gtest.h>

#include "core/bus/bus.h"
#include "core/cart/cart.h"
#include "core/cart/cart_clock.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "core/timing.h"
#include "support/bare_machine.h"
#include "support/test_support.h"

namespace vantor {
namespace {

constexpr EmulationProfile kHardware = EmulationProfile::kHardware;

struct Cart {
  std::unique_ptr<std::string> output = std::make_unique<std::string>();
  std::unique_ptr<Machine> machine;
};

Cart load(uint8_t type, uint8_t rom_code, uint8_t ram_code, EmulationProfile profile = kHardware) {
  test::RomSpec spec;
  spec.type = type;
  spec.rom_code = rom_code;
  spec.ram_code = ram_code;
  spec.size = size_t{32768} << rom_code;
  std::vector<uint8_t> rom = test::make_rom(spec);
  // Each bank starts with its number, low byte first.
  for (size_t bank = 1; bank < spec.size / 16384; ++bank) {
    rom[bank * 16384] = static_cast<uint8_t>(bank);
    rom[bank * 16384 + 1] = static_cast<uint8_t>(bank >> 8);
  }
  Cart cart;
  cart.machine = test::machine_with_image(rom, cart.output.get(), profile);
  return cart;
}

int mapped_bank(Machine& m) { return mem_read(m, 0x4000) | mem_read(m, 0x4001) << 8; }

TEST(HardwareCartTypes, Mbc5AndTheLargestRomOnlyInTheHardwareProfile) {
  for (uint8_t type = 0x19; type <= 0x1E; ++type) {
    EXPECT_EQ(*load(type, 0x01, 0x00).output, "Info: MBC5 mapper\n") << int(type);
  }
  EXPECT_EQ(*load(0x19, 0x01, 0x00, EmulationProfile::kSpecified).output,
            "Warning: Unknown cartridge type 19. Will be emulated as MBC3\n");

  Cart largest = load(0x19, 0x08, 0x00);
  EXPECT_EQ(*largest.output, "Info: MBC5 mapper\n");
  EXPECT_EQ(largest.machine->cart.rom_size, 8u << 20);
  EXPECT_NE(load(0x19, 0x08, 0x00, EmulationProfile::kSpecified).output->find("Invalid ROM size byte"),
            std::string::npos);
}

TEST(HardwareCartTypes, RamOf64And128KiBOnlyInTheHardwareProfile) {
  for (const auto& [code, size] : {std::pair<uint8_t, uint32_t>{0x04, 131072}, {0x05, 65536}}) {
    Cart cart = load(0x1B, 0x01, code);
    EXPECT_EQ(*cart.output, "Info: MBC5 mapper\n");
    EXPECT_EQ(cart_ram_in_use(*cart.machine), size);
    Cart specified = load(0x1B, 0x01, code, EmulationProfile::kSpecified);
    EXPECT_NE(specified.output->find("Invalid RAM size byte"), std::string::npos);
    EXPECT_EQ(cart_ram_in_use(*specified.machine), 0u);
  }
}

struct BankWrite {
  uint16_t address;
  uint8_t value;
  int bank;  // mapped at 0x4000 afterwards
};

TEST(Mbc5, NineBitRomBankWithBankZeroSelectable) {
  Cart cart = load(0x19, 0x08, 0x00);  // 512 banks
  Machine& m = *cart.machine;
  const BankWrite writes[] = {
      {0x2000, 0x00, 0},      // bank 0 is not replaced by 1
      {0x3000, 0x01, 0x100},  // bit 8 alone
      {0x2FFF, 0x23, 0x123},  // the low register ends at 0x2FFF
      {0x3FFF, 0xFE, 0x023},  // only bit 0 of the high register counts
      {0x2000, 0xFF, 0x0FF},  //
      {0x3000, 0x03, 0x1FF},  //
  };
  for (const BankWrite& write : writes) {
    mem_write(m, write.address, write.value);
    EXPECT_EQ(mapped_bank(m), write.bank) << std::hex << write.address << " " << int(write.value);
  }
  EXPECT_EQ(mem_read(m, 0x0000), m.cart.rom_image[0]) << "0x0000-0x3FFF stays bank 0";
}

TEST(Mbc5, BanksPastTheRomWrapToIt) {
  Cart cart = load(0x19, 0x05, 0x00);  // 64 banks
  Machine& m = *cart.machine;
  mem_write(m, 0x3000, 0x01);
  mem_write(m, 0x2000, 0x45);
  EXPECT_EQ(mapped_bank(m), 0x05);
}

TEST(Mbc5, FourBitRamBankAndTheRumbleBitIgnored) {
  // 128 KiB: sixteen banks, one for every value of the register's four bits.
  Cart cart = load(0x1B, 0x01, 0x04);
  Machine& m = *cart.machine;
  mem_write(m, 0x0000, 0x0A);
  for (uint8_t bank = 0; bank < 16; ++bank) {
    mem_write(m, 0x4000, bank);
    mem_write(m, 0xA000, static_cast<uint8_t>(0x40 + bank));
  }
  for (const auto& [value, bank] : {std::pair<uint8_t, int>{0x0E, 14}, {0x08, 8}, {0xF3, 3}}) {
    mem_write(m, 0x4000, value);
    EXPECT_EQ(mem_read(m, 0xA000), 0x40 + bank) << int(value);
  }

  Cart rumble = load(0x1E, 0x01, 0x04);
  Machine& r = *rumble.machine;
  uint8_t* const banks = cart_ram_banks(r.cart);
  banks[2 * kRamBankSize] = 0x77;
  banks[10 * kRamBankSize] = 0x99;  // where bit 3 would lead
  mem_write(r, 0x0000, 0x0A);
  mem_write(r, 0x4000, 0x0A);  // motor on, bank 2
  EXPECT_EQ(mem_read(r, 0xA000), 0x77);
}

TEST(Mbc1, HardwareProfileNeverMapsBanks20_40_60) {
  Cart cart = load(0x01, 0x06, 0x00);  // 128 banks
  Machine& m = *cart.machine;
  const BankWrite writes[] = {
      {0x2000, 0x20, 1},     // 0 in the five bits the register keeps stands for 1
      {0x4000, 0x01, 0x21},  //
      {0x2000, 0x10, 0x30},  // each of the low bits
      {0x2000, 0x08, 0x28},  //
      {0x2000, 0xFF, 0x3F},  //
      {0x4000, 0x03, 0x7F},  //
      {0x2000, 0x00, 0x61},  //
  };
  for (const BankWrite& write : writes) {
    mem_write(m, write.address, write.value);
    EXPECT_EQ(mapped_bank(m), write.bank) << std::hex << write.address << " " << int(write.value);
  }

  Cart specified = load(0x01, 0x06, 0x00, EmulationProfile::kSpecified);
  mem_write(*specified.machine, 0x2000, 0x20);
  EXPECT_EQ(mapped_bank(*specified.machine), 0) << "the specified rules keep their own mapping";
}

int low_area_bank(Machine& m) { return mem_read(m, 0x0000) | mem_read(m, 0x0001) << 8; }

// Marks each RAM bank's first byte with 0xB0 and its number.
void mark_ram_banks(Machine& m, int banks) {
  for (int bank = 0; bank < banks; ++bank)
    cart_ram_banks(m.cart)[bank * kRamBankSize] = static_cast<uint8_t>(0xB0 + bank);
}

// Mode 1 shows BANK2 (the 0x4000-0x5FFF register) alone at 0x0000-0x3FFF and
// makes it the RAM bank; BANK1 and BANK2 are kept whatever the mode, so
// switching modes moves them back.
TEST(Mbc1, ModeOneMapsBank2AtTheLowAreaAndTheRam) {
  Cart cart = load(0x03, 0x06, 0x03);  // 128 banks, 32 KiB of RAM
  Machine& m = *cart.machine;
  mark_ram_banks(m, 4);
  mem_write(m, 0x0000, 0x0A);
  struct Case {
    uint16_t address;
    uint8_t value;
    int low_bank, high_bank, ram_bank;
  };
  const Case cases[] = {
      {0x4000, 0x02, 0x00, 0x41, 0},  // mode 0: BANK2 above BANK1 only
      {0x6000, 0x01, 0x40, 0x41, 2},  //
      {0x2000, 0x05, 0x40, 0x45, 2},  //
      {0x5FFF, 0x07, 0x60, 0x65, 3},  // two bits of BANK2
      {0x6000, 0x00, 0x00, 0x65, 0},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << int(c.value));
    mem_write(m, c.address, c.value);
    EXPECT_EQ(low_area_bank(m), c.low_bank);
    EXPECT_EQ(mapped_bank(m), c.high_bank);
    EXPECT_EQ(mem_read(m, 0xA000), 0xB0 + c.ram_bank);
  }
}

// Any value with 0xA in its low four bits switches the RAM on; switched off
// it reads 0xFF and keeps what it held.
TEST(Mbc1, RamEnableLooksAtTheLowNibbleAndTheRamOffReadsFF) {
  Cart cart = load(0x03, 0x01, 0x02);
  Machine& m = *cart.machine;
  mark_ram_banks(m, 1);
  for (const auto& [value, on] : {std::pair<uint8_t, bool>{0x0A, true},
                                  {0x00, false},
                                  {0x1A, true},
                                  {0x0B, false},
                                  {0xFA, true},
                                  {0xA0, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << int(value));
    mem_write(m, 0x1FFF, value);
    mem_write(m, 0xA000, 0x11);
    EXPECT_EQ(mem_read(m, 0xA000), on ? 0x11 : 0xFF);
    mem_write(m, 0x0000, 0x0A);
    EXPECT_EQ(mem_read(m, 0xA000), on ? 0x11 : 0xB0) << "a write while off is lost";
    mem_write(m, 0xA000, 0xB0);
  }
}

// A 1 MiB MBC1 with the console's logo in the header of bank 0x10 is a
// multicart: BANK1 keeps four bits and BANK2 chooses among games of 16
// banks. Without that logo the same writes select the banks of one game.
TEST(Mbc1, AMulticartIsToldByTheLogoOfItsSecondGame) {
  struct Case {
    bool logo;
    int bank_after_bank2, bank_after_bank1, low_bank_in_mode_1;
  };
  for (const Case& c : {Case{true, 0x11, 0x1F, 0x10}, Case{false, 0x21, 0x3F, 0x20}}) {
    SCOPED_TRACE(c.logo ? "multicart" : "one game");
    test::RomSpec spec;
    spec.type = 0x01;
    spec.rom_code = 0x05;
    spec.size = size_t{1} << 20;
    std::vector<uint8_t> rom = test::make_rom(spec);
    for (size_t bank = 1; bank < 64; ++bank) rom[bank * 16384] = static_cast<uint8_t>(bank);
    if (c.logo) std::copy(kLogo.begin(), kLogo.end(), rom.begin() + 0x40104);
    std::unique_ptr<Machine> m = test::machine_with_image(rom, nullptr, kHardware);
    mem_write(*m, 0x4000, 0x01);
    EXPECT_EQ(mapped_bank(*m), c.bank_after_bank2);
    mem_write(*m, 0x2000, 0x1F);
    EXPECT_EQ(mapped_bank(*m), c.bank_after_bank1);
    mem_write(*m, 0x6000, 0x01);
    EXPECT_EQ(low_area_bank(*m), c.low_bank_in_mode_1);
  }
}

// MBC2 takes all of 0x0000-0x3FFF as its two registers, told apart by address
// bit 8: the RAM enable (low nibble 0xA) where it is clear, the ROM bank
// (four bits, 0 meaning 1) where it is set.
TEST(Mbc2, AddressBit8ChoosesTheRegister) {
  Cart cart = load(0x06, 0x03, 0x00);  // 16 banks
  Machine& m = *cart.machine;
  struct Case {
    uint16_t address;
    uint8_t value;
    int bank;
    bool ram_on;
  };
  const Case cases[] = {
      {0x0100, 0x03, 3, false},  //
      {0x3100, 0x00, 1, false},  // 0 stands for 1
      {0x21FF, 0xF7, 7, false},  // four bits
      {0x3E00, 0x1A, 7, true},   // bit 8 clear: the RAM enable, wherever it is
      {0x0000, 0x0B, 7, false},  //
      {0x4100, 0x02, 7, false},  // nothing above 0x3FFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << int(c.value));
    mem_write(m, c.address, c.value);
    EXPECT_EQ(mapped_bank(m), c.bank);
    EXPECT_EQ(m.cart.ram_enabled, c.ram_on ? 1 : 0);
  }
}

// 512 half-bytes, repeated through 0xA000-0xBFFF; the upper half reads 1s.
TEST(Mbc2, TheRamHoldsHalfBytesEchoedThroughTheWindow) {
  Cart cart = load(0x06, 0x01, 0x00);
  Machine& m = *cart.machine;
  mem_write(m, 0xA1FF, 0x11);
  EXPECT_EQ(mem_read(m, 0xA1FF), 0xFF) << "off";
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0xA001, 0x5C);
  for (const uint16_t address : {0xA001, 0xA201, 0xB001, 0xBE01}) EXPECT_EQ(mem_read(m, address), 0xFC) << address;
  mem_write(m, 0xBFFF, 0x03);
  EXPECT_EQ(mem_read(m, 0xA1FF), 0xF3);
  EXPECT_EQ(cart_ram_banks(m.cart)[0x1FF], 0x03);

  Cart specified = load(0x06, 0x01, 0x00, EmulationProfile::kSpecified);
  mem_write(*specified.machine, 0x0000, 0x0A);
  mem_write(*specified.machine, 0xA001, 0x5C);
  EXPECT_EQ(mem_read(*specified.machine, 0xA001), 0x5C) << "the specified rules keep whole bytes";
  EXPECT_EQ(mem_read(*specified.machine, 0xA201), 0x00);
}

// A clock cartridge with its RAM switched on, ready for the clock registers.
Cart clock_cart() {
  Cart cart = load(0x10, 0x01, 0x02);
  mem_write(*cart.machine, 0x0000, 0x0A);
  return cart;
}

void write_clock(Machine& m, uint8_t reg, uint8_t value) {
  mem_write(m, 0x4000, reg);
  mem_write(m, 0xA000, value);
}

uint8_t read_clock(Machine& m, uint8_t reg) {
  mem_write(m, 0x4000, reg);
  return mem_read(m, 0xA000);
}

void latch(Machine& m) {
  mem_write(m, 0x6000, 0);
  mem_write(m, 0x6000, 1);
}

TEST(Mbc3Clock, RegistersAreSelectedBesideTheRamAndReadWhenLatched) {
  Cart cart = clock_cart();
  Machine& m = *cart.machine;
  ASSERT_TRUE(m.cart.hw.clock.present);
  mem_write(m, 0xA000, 0x5A);  // RAM bank 0
  write_clock(m, 0x08, 0x3B);
  write_clock(m, 0x09, 0xFF);  // six bits kept
  write_clock(m, 0x0A, 0x17);
  write_clock(m, 0x0B, 0x34);
  write_clock(m, 0x0C, 0x01);
  EXPECT_EQ(read_clock(m, 0x08), 0) << "nothing latched yet";
  latch(m);
  const uint8_t expected[] = {0x3B, 0x3F, 0x17, 0x34, 0x01};
  for (uint8_t reg = 0x08; reg <= 0x0C; ++reg) EXPECT_EQ(read_clock(m, reg), expected[reg - 0x08]) << int(reg);
  mem_write(m, 0x4000, 0x00);
  EXPECT_EQ(mem_read(m, 0xA000), 0x5A) << "the RAM is back and was not written";

  clock_run(m.cart.hw.clock, kClockRate);
  EXPECT_EQ(read_clock(m, 0x08), 0x3B) << "the latched copy holds still";
  mem_write(m, 0x6000, 1);
  EXPECT_EQ(read_clock(m, 0x08), 0x3B) << "1 without 0 before it latches nothing";
  latch(m);
  EXPECT_EQ(read_clock(m, 0x08), 0);
  EXPECT_EQ(read_clock(m, 0x09), 0) << "minutes past 59 wrap at 64";
  EXPECT_EQ(read_clock(m, 0x0A), 0x17) << "without a carry into the hours";
}

TEST(Mbc3Clock, WritesNeedTheRamSwitchedOn) {
  Cart cart = clock_cart();
  Machine& m = *cart.machine;
  mem_write(m, 0x0000, 0x00);
  write_clock(m, 0x0A, 5);
  latch(m);
  EXPECT_EQ(read_clock(m, 0x0A), 0xFF) << "nothing answers while it is off";
  mem_write(m, 0x0000, 0x0A);
  EXPECT_EQ(read_clock(m, 0x0A), 0);
}

TEST(Mbc3Clock, HaltStopsItAndTheDayCounterCarries) {
  Cart cart = clock_cart();
  Machine& m = *cart.machine;
  write_clock(m, 0x08, 59);
  write_clock(m, 0x09, 59);
  write_clock(m, 0x0A, 23);
  write_clock(m, 0x0B, 0xFF);
  write_clock(m, 0x0C, kClockDayBit8 | kClockHalt);  // day 511, halted
  clock_run(m.cart.hw.clock, 10 * kClockRate);
  latch(m);
  EXPECT_EQ(read_clock(m, 0x08), 59) << "halted";

  write_clock(m, 0x0C, kClockDayBit8);
  clock_run(m.cart.hw.clock, kClockRate);
  latch(m);
  const uint8_t after_carry[] = {0, 0, 0, 0, kClockDayCarry};
  for (uint8_t reg = 0x08; reg <= 0x0C; ++reg) EXPECT_EQ(read_clock(m, reg), after_carry[reg - 0x08]) << int(reg);

  clock_run(m.cart.hw.clock, 3 * kClockRate / 2);
  latch(m);
  EXPECT_EQ(read_clock(m, 0x08), 1);
  EXPECT_EQ(read_clock(m, 0x0C), kClockDayCarry) << "the carry stays until the game clears it";
  write_clock(m, 0x0C, 0);
  latch(m);
  EXPECT_EQ(read_clock(m, 0x0C), 0);
}

struct SecondsCase {
  ClockCounters start;
  uint64_t seconds;
  ClockCounters end;
};

TEST(Mbc3Clock, CountsLongAbsencesAsTheChipWould) {
  const SecondsCase cases[] = {
      {{0, 0, 0, 0, 0}, 90061, {1, 1, 1, 1, 0}},
      {{30, 59, 23, 0xFF, kClockDayBit8}, 30, {0, 0, 0, 0, kClockDayCarry}},
      {{0, 0, 0, 0, 0}, 1000 * 86400ull + 5, {5, 0, 0, 1000 - 512 - 256, kClockDayCarry | kClockDayBit8}},
      {{63, 0, 0, 0, 0}, 1, {0, 0, 0, 0, 0}},     // no carry out of a seconds count past 59
      {{61, 59, 0, 0, 0}, 63, {0, 0, 1, 0, 0}},   // 62, 63, 0 without carry, then a minute on
      {{0, 0, 31, 0, 0}, 3600, {0, 0, 0, 0, 0}},  // hours past 23 wrap at 32 without a day
  };
  for (const SecondsCase& c : cases) {
    CartClock clock;
    clock.counters = c.start;
    clock_add_seconds(clock, c.seconds);
    EXPECT_EQ(clock.counters, c.end) << c.seconds;
  }
}

TEST(Mbc3Clock, TheSpecifiedProfileHasNoClock) {
  Cart cart = load(0x10, 0x01, 0x03, EmulationProfile::kSpecified);
  Machine& m = *cart.machine;
  EXPECT_FALSE(m.cart.hw.clock.present);
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x4000, 0x0A);  // RAM bank 2 there
  mem_write(m, 0xA000, 0x99);
  EXPECT_EQ(m.cart.cart_ram[2 * kRamBankSize], 0x99);
}

}  // namespace
}  // namespace vantor
