// MBC5 cartridges with 64 or 128 KiB of RAM, which only the hardware profile
// knows: every bank is kept in the battery file and in save states.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus/bus.h"
#include "core/cart/cart.h"
#include "persist/battery.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "persist/state_file.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using namespace test;

constexpr uint8_t kTypeMbc5RamBattery = 0x1B;
constexpr uint8_t kRamCode128K = 0x04;
constexpr uint8_t kRamCode64K = 0x05;
constexpr uint8_t kLastBank = 15;

RomSpec mbc5_with_ram(uint8_t ram_code) {
  RomSpec spec = cartridge_with_ram(ram_code);
  spec.type = kTypeMbc5RamBattery;
  return spec;
}

// Writes a byte at the start of the bank through the bus, as a game does.
void write_bank(Machine& m, uint8_t bank, uint8_t value) {
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x4000, bank);
  mem_write(m, 0xA000, value);
  mem_write(m, 0xBFFF, static_cast<uint8_t>(value + 1));
}

uint8_t read_bank(Machine& m, uint8_t bank, uint16_t address = 0xA000) {
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x4000, bank);
  return mem_read(m, address);
}

class LargeCartRam : public ::testing::Test {
 protected:
  TempDir dir;

  std::unique_ptr<GameBoy> load(uint8_t ram_code = kRamCode128K,
                                EmulationProfile profile = EmulationProfile::kHardware) {
    return game_boy_with_rom(dir, mbc5_with_ram(ram_code), "game.gb", profile);
  }
};

TEST_F(LargeCartRam, EveryBankOfBothSizesHoldsItsOwnBytes) {
  for (const auto& [code, banks] : {std::pair{kRamCode128K, 16}, std::pair{kRamCode64K, 8}}) {
    std::unique_ptr<GameBoy> game_boy = load(code);
    Machine& m = game_boy->machine;
    EXPECT_EQ(cart_ram_in_use(m), banks * kRamBankSize);
    for (int bank = 0; bank < banks; ++bank) write_bank(m, static_cast<uint8_t>(bank), static_cast<uint8_t>(bank * 3));
    for (int bank = 0; bank < banks; ++bank) {
      EXPECT_EQ(read_bank(m, static_cast<uint8_t>(bank)), bank * 3) << int(code) << " bank " << bank;
      EXPECT_EQ(read_bank(m, static_cast<uint8_t>(bank), 0xBFFF), bank * 3 + 1) << int(code) << " bank " << bank;
    }
    EXPECT_EQ(read_bank(m, static_cast<uint8_t>(banks + 2)), 6) << "the bank number wraps at the RAM's size";
  }
}

TEST_F(LargeCartRam, TheBatteryFileKeepsTheLastBank) {
  {
    std::unique_ptr<GameBoy> game_boy = load();
    write_bank(game_boy->machine, kLastBank, 0xC5);
    ASSERT_TRUE(battery_save(game_boy->machine));
  }
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "game.sav"), kLargeCartRamCapacity);
  std::unique_ptr<GameBoy> reloaded = load();
  EXPECT_EQ(read_bank(reloaded->machine, kLastBank), 0xC5);
  EXPECT_EQ(read_bank(reloaded->machine, kLastBank, 0xBFFF), 0xC6);
}

TEST_F(LargeCartRam, ASaveStateCarriesEveryBank) {
  std::unique_ptr<GameBoy> game_boy = load();
  Machine& m = game_boy->machine;
  write_bank(m, 0, 0x11);
  write_bank(m, kLastBank, 0xC5);
  const std::vector<uint8_t> bytes = state_encode(m);
  EXPECT_EQ(StateFile::parse(bytes).blocks[kCartRamBlock].size(), kCartRamCapacity)
      << "the cartridge RAM block keeps its size limit";

  write_bank(m, kLastBank, 0);
  write_bank(m, 0, 0);
  ASSERT_EQ(state_restore(m, bytes), StateLoadResult::Loaded);
  EXPECT_EQ(m.cart.ram_bank, kLastBank);
  EXPECT_EQ(read_bank(m, kLastBank), 0xC5);
  EXPECT_EQ(read_bank(m, 0), 0x11);
}

TEST_F(LargeCartRam, AStateWithoutTheRestLeavesItAndADamagedRestLoadsNothing) {
  std::unique_ptr<GameBoy> game_boy = load();
  Machine& m = game_boy->machine;
  write_bank(m, kLastBank, 0xC5);
  std::vector<uint8_t> bytes = state_encode(m);
  const size_t rest_at = bytes.size() - (kLargeCartRamCapacity - kCartRamCapacity) - 4;

  std::vector<uint8_t> damaged = bytes;
  put_le32(damaged, rest_at, kLargeCartRamCapacity);
  const StateLoadOutcome outcome = state_restore(m, damaged);
  EXPECT_EQ(outcome, StateLoadResult::Invalid);
  EXPECT_EQ(outcome.cause, "damaged (block 8 runs past the end)");

  bytes.resize(rest_at);
  write_bank(m, kLastBank, 0x99);
  ASSERT_EQ(state_restore(m, bytes), StateLoadResult::Loaded);
  EXPECT_EQ(read_bank(m, kLastBank), 0x99) << "banks the state does not hold stay as they were";
}

// The specified profile knows no such RAM: it keeps none, and loads
// the hardware profile's states of the game all the same.
TEST_F(LargeCartRam, TheSpecifiedProfileKeepsNoneAndLoadsTheHardwareStates) {
  std::unique_ptr<GameBoy> hardware = load();
  write_bank(hardware->machine, 2, 0x22);
  const std::vector<uint8_t> bytes = state_encode(hardware->machine);

  std::unique_ptr<GameBoy> specified = load(kRamCode128K, EmulationProfile::kSpecified);
  EXPECT_EQ(cart_ram_in_use(specified->machine), 0u);
  EXPECT_EQ(state_restore(specified->machine, bytes), StateLoadResult::Loaded);
}

}  // namespace
}  // namespace vantor
