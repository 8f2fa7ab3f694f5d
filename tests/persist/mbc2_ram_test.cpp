// The RAM built into an MBC2 chip: 512 half-bytes that the header does not
// declare. A battery-backed MBC2 (type 0x06) keeps them in a 512-byte ".sav",
// and every MBC2 state carries them as its cartridge RAM block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/bus/bus.h"
#include "persist/battery.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr uint8_t kTypeMbc2 = 0x05;
constexpr uint8_t kTypeMbc2Battery = 0x06;
constexpr size_t kMbc2RamSize = 512;
// Offset of the cartridge RAM block's length in a state file.
constexpr size_t kCartRamLengthOffset = 16842;

RomSpec mbc2_cartridge(uint8_t type) {
  RomSpec spec;
  spec.code = {0x18, 0xFE};  // JR -2
  spec.type = type;
  spec.rom_code = kRomCode64K;
  spec.ram_code = kRamCodeNone;  // as on every MBC2 cartridge
  spec.size = 65536;
  return spec;
}

// What a game does to save: switch the RAM on and write through the bus.
void write_ram_through_bus(Machine& m, const std::vector<uint8_t>& bytes) {
  mem_write(m, 0x0000, 0x0A);
  for (size_t i = 0; i < bytes.size(); ++i) mem_write(m, static_cast<uint16_t>(0xA000 + i), bytes[i]);
  mem_write(m, 0x0000, 0x00);
}

TEST(Mbc2Ram, TheBatteryFileHoldsThe512BytesAndIsReadBack) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2Battery), "game.gb");
  const std::vector<uint8_t> ram = pattern(kMbc2RamSize, 0x21);
  write_ram_through_bus(game_boy->machine, ram);

  ASSERT_TRUE(battery_save(game_boy->machine));
  ASSERT_EQ(read_file(dir.file("game.sav")), ram);

  auto reloaded = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2Battery), "game.gb");
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), reloaded->machine.cart.cart_ram.begin()));
}

TEST(Mbc2Ram, WithoutABatteryNoFileIsWrittenOrRead) {
  TempDir dir;
  write_file(dir.file("game.sav"), pattern(kMbc2RamSize, 0x33));
  auto game_boy = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2), "game.gb");
  EXPECT_EQ(game_boy->machine.cart.cart_ram[1], 0) << "a type 0x05 cartridge read a battery file";

  write_ram_through_bus(game_boy->machine, pattern(kMbc2RamSize, 0x44));
  ASSERT_TRUE(battery_save(game_boy->machine));
  EXPECT_EQ(read_file(dir.file("game.sav")), pattern(kMbc2RamSize, 0x33));
}

TEST(Mbc2Ram, LoadingAnotherGameClearsTheRam) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2), "game.gb");
  write_ram_through_bus(game_boy->machine, pattern(kMbc2RamSize, 0x55));
  ASSERT_TRUE(load_rom(*game_boy, dir.file("game.gb").string()));
  EXPECT_TRUE(std::all_of(game_boy->machine.cart.cart_ram.begin(),
                          game_boy->machine.cart.cart_ram.begin() + kMbc2RamSize, [](uint8_t b) { return b == 0; }));
}

TEST(Mbc2Ram, AStateCarriesTheRamAs512BytesOfCartridgeRam) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2), "game.gb");
  Machine& m = game_boy->machine;
  const std::vector<uint8_t> saved = pattern(kMbc2RamSize, 0x66);
  write_ram_through_bus(m, saved);
  ASSERT_TRUE(state_save(m, 0));

  const std::vector<uint8_t> file = read_file(dir.file("game.st0"));
  EXPECT_EQ(file.size(), 16854 + kMbc2RamSize);
  EXPECT_EQ(file[kCartRamLengthOffset], 0x00);
  EXPECT_EQ(file[kCartRamLengthOffset + 1], 0x02) << "the block's length is 512";

  write_ram_through_bus(m, pattern(kMbc2RamSize, 0x77));
  ASSERT_EQ(state_load(m, 0), StateLoadResult::Loaded);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), m.cart.cart_ram.begin()));
}

// States written before the RAM was kept have an empty block: they load, and
// the RAM keeps what the game holds now.
TEST(Mbc2Ram, AnOlderStateWithAnEmptyBlockStillLoads) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, mbc2_cartridge(kTypeMbc2), "game.gb");
  Machine& m = game_boy->machine;
  std::vector<uint8_t> state = state_encode(m);
  state.erase(state.begin() + kCartRamLengthOffset + 4, state.begin() + kCartRamLengthOffset + 4 + kMbc2RamSize);
  state[kCartRamLengthOffset] = 0;
  state[kCartRamLengthOffset + 1] = 0;
  write_file(dir.file("game.st1"), state);

  const std::vector<uint8_t> current = pattern(kMbc2RamSize, 0x12);
  write_ram_through_bus(m, current);
  ASSERT_EQ(state_load(m, 1), StateLoadResult::Loaded);
  EXPECT_TRUE(std::equal(current.begin(), current.end(), m.cart.cart_ram.begin()));
}

}  // namespace
}  // namespace vantor
