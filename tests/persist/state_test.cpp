// Save states: the file layout, saving and loading a slot, damaged files.
#include "persist/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "persist/fixtures.h"
#include "persist/state_file.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Everything a state restores, plus the counters it must leave alone.
struct Moment {
  std::array<uint16_t, 6> registers{};
  uint8_t ime = 0;
  uint8_t halted = 0;
  std::array<uint8_t, 8192> wram{};
  std::array<uint8_t, 8192> vram{};
  std::array<uint8_t, 256> io{};
  std::array<uint8_t, 256> oam{};
  std::array<uint8_t, kCartRamCapacity> cart_ram{};
  std::array<uint8_t, 4> banks{};
  int32_t div_counter = 0;
  int32_t tima_counter = 0;
  int32_t lcd_counter = 0;

  static Moment of(const Machine& m) {
    const CpuRegisters& r = m.cpu.cpu_registers;
    return {{r.bc, r.de, r.hl, r.af, r.sp, r.pc},
            m.cpu.ime,
            m.cpu.halted,
            m.mem.wram,
            m.mem.vram,
            m.mem.io,
            m.mem.oam,
            m.cart.cart_ram,
            {m.cart.rom_bank, m.cart.mbc1_mode, m.cart.ram_bank, m.cart.ram_enabled},
            m.timer.div_counter,
            m.timer.tima_counter,
            m.lcd.lcd_counter};
  }
  bool operator==(const Moment&) const = default;
};

// I/O bytes without side effects worth keeping apart from the rest: the timer
// registers, the LCD's scroll and palette registers, IF, high RAM and IE. The
// sound registers keep their power-on values.
constexpr std::array<IoOffset, 12> kPlainIo = {kTima, kTma, kIf, kScy, kScx, kLyc, kBgp, kObp0, kObp1, kWy, kWx, kIe};
constexpr uint8_t kHighRam = 0x80;

// Gives every part of the machine that a state keeps a value of its own for
// each seed: the seed also decides ime and halted (both 1 for odd seeds).
void enter_moment(Machine& m, uint8_t seed) {
  auto word = [seed](uint16_t base) { return static_cast<uint16_t>(base + seed * 0x0101); };
  m.cpu.cpu_registers = {word(0x1020), word(0x3040), word(0x5060), word(0x70F4), word(0x0150), word(0xC0F0)};
  m.cpu.ime = seed & 1;
  m.cpu.halted = seed & 1;
  const auto fill = [seed](auto& memory) {
    const auto bytes = pattern(memory.size(), seed);
    std::copy(bytes.begin(), bytes.end(), memory.begin());
  };
  fill(m.mem.wram);
  fill(m.mem.vram);
  fill(m.mem.oam);
  fill(m.cart.cart_ram);
  for (IoOffset offset : kPlainIo) m.mem.io[offset] = static_cast<uint8_t>(seed * 0x11 + offset);
  for (int offset = kHighRam; offset < kIe; ++offset) m.mem.io[offset] = static_cast<uint8_t>(seed + offset);
  m.mem.io[kDiv] = static_cast<uint8_t>(0x40 + seed);
  m.mem.io[kTac] = static_cast<uint8_t>(0x04 | (seed & 3));
  m.cart.rom_bank = static_cast<uint8_t>(1 + seed % 3);
  m.cart.mbc1_mode = seed & 1;
  m.cart.ram_bank = seed % 4;
  m.cart.ram_enabled = seed & 1;
}

class SaveState : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<GameBoy> game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode32K), "game.gb");
  Machine* machine = &game_boy->machine;

  fs::path slot_file(int slot) const { return dir.file("game.st" + std::to_string(slot)); }
};

TEST_F(SaveState, RestoresTheSavedMoment) {
  enter_moment(*machine, 1);
  const Moment saved = Moment::of(*machine);
  ASSERT_TRUE(state_save(*machine, 3));

  enter_moment(*machine, 2);
  const Moment before_load = Moment::of(*machine);
  ASSERT_EQ(state_load(*machine, 3), StateLoadResult::Loaded);
  const Moment loaded = Moment::of(*machine);

  EXPECT_EQ(loaded.registers, saved.registers) << "BC, DE, HL, AF (with F's low nibble), SP, PC";
  EXPECT_EQ(machine->cpu.f() & 0x0F, saved.registers[3] & 0x0F);
  EXPECT_EQ(loaded.ime, 1);
  EXPECT_EQ(loaded.halted, 1);
  EXPECT_TRUE(loaded.wram == saved.wram);
  EXPECT_TRUE(loaded.vram == saved.vram);
  EXPECT_TRUE(std::equal(saved.oam.begin(), saved.oam.begin() + 160, loaded.oam.begin()));
  EXPECT_TRUE(std::equal(before_load.oam.begin() + 160, before_load.oam.end(), loaded.oam.begin() + 160))
      << "the bytes above the sprite table are not part of a state";
  EXPECT_TRUE(loaded.cart_ram == saved.cart_ram);
  EXPECT_EQ(loaded.banks, saved.banks) << "rom_bank, mbc1_mode, ram_bank, ram_enabled";
  for (int offset = 0; offset < 256; ++offset) {
    if (offset == kDiv) continue;
    EXPECT_EQ(loaded.io[offset], saved.io[offset]) << "io offset " << offset;
  }
  EXPECT_EQ(loaded.io[kDiv], 0) << "writing DIV again clears it";
  EXPECT_EQ(loaded.tima_counter, tac_periods[saved.io[kTac] & 3]) << "the timer restarts with the restored TAC";
  EXPECT_EQ(loaded.div_counter, before_load.div_counter);
  EXPECT_EQ(loaded.lcd_counter, before_load.lcd_counter);
}

// Each switchable bank starts with a byte of its own, so that a read shows
// which bank the bus maps.
void mark_banks(Machine& m) {
  for (uint32_t bank = 0; bank < m.cart.rom_image_size / 0x4000; ++bank) {
    m.cart.rom_image[bank * 0x4000] = static_cast<uint8_t>(0xB0 + bank);
  }
  for (uint32_t bank = 0; bank < 4; ++bank) m.cart.cart_ram[bank * 0x2000] = static_cast<uint8_t>(0xD0 + bank);
}

TEST_F(SaveState, TheBusReadsThroughTheRestoredBanks) {
  mark_banks(*machine);
  mem_write(*machine, 0x2000, 2);  // ROM bank 2
  mem_write(*machine, 0x6000, 1);  // mode 1: 0x4000 selects the RAM bank
  mem_write(*machine, 0x4000, 3);  // RAM bank 3
  ASSERT_TRUE(state_save(*machine, 4));
  mem_write(*machine, 0x2000, 1);
  mem_write(*machine, 0x4000, 0);

  ASSERT_EQ(state_load(*machine, 4), StateLoadResult::Loaded);
  EXPECT_EQ(mem_read(*machine, 0x4000), 0xB2);
  EXPECT_EQ(mem_read(*machine, 0xA000), 0xD3);
}

// Without a controller 0x4000-0x7FFF always shows the image's second bank,
// whatever bank number a state brings.
TEST(SaveStateWithoutMapper, TheSecondBankStaysMapped) {
  TempDir dir;
  RomSpec spec;
  spec.code = {0x18, 0xFE};  // JR -2
  auto game_boy = game_boy_with_rom(dir, spec, "plain.gb");
  Machine* machine = &game_boy->machine;
  mark_banks(*machine);
  machine->cart.rom_bank = 0;
  ASSERT_TRUE(state_save(*machine, 0));
  ASSERT_EQ(state_load(*machine, 0), StateLoadResult::Loaded);
  EXPECT_EQ(mem_read(*machine, 0x4000), 0xB1);
}

TEST_F(SaveState, LoadingTouchesNotTheSlotFile) {
  ASSERT_TRUE(state_save(*machine, 0));
  const auto file = read_file(slot_file(0));
  ASSERT_EQ(state_load(*machine, 0), StateLoadResult::Loaded);
  EXPECT_EQ(read_file(slot_file(0)), file);
}

// The layout other programs rely on, byte for byte.
TEST(StateLayout, WritesTheBlocksInTheirPlaces) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "game.gb");
  Machine* machine = &game_boy->machine;
  machine->cpu.cpu_registers = {0x0201, 0x0403, 0x0605, 0x0807, 0x0C0B, 0x0A09};
  machine->cpu.ime = 1;
  machine->cpu.halted = 1;
  machine->mem.wram[0] = 0xA1;
  machine->mem.vram[0] = 0xA2;
  machine->mem.io[kIe] = 0xA3;
  machine->mem.oam[159] = 0xA4;
  machine->cart.cart_ram[8191] = 0xA5;
  machine->cart.rom_bank = 3;
  machine->cart.mbc1_mode = 1;
  machine->cart.ram_enabled = 1;
  ASSERT_TRUE(state_save(*machine, 1));
  const auto file = read_file(dir.file("game.st1"));

  ASSERT_EQ(file.size(), 25046u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "VTSSv1.0");
  const std::vector<std::pair<size_t, uint32_t>> lengths = {{8, 14},      {26, 8192},    {8222, 8192}, {16418, 256},
                                                            {16678, 160}, {16842, 8192}, {25038, 4}};
  for (const auto& [offset, length] : lengths) EXPECT_EQ(le32(file, offset), length) << "at " << offset;
  const std::vector<uint8_t> registers(file.begin() + 12, file.begin() + 26);
  EXPECT_EQ(registers, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 1, 1}))
      << "C B E D L H F A, SP, PC, ime, halted";
  EXPECT_EQ(file[30], 0xA1);
  EXPECT_EQ(file[8226], 0xA2);
  EXPECT_EQ(file[16422 + 255], 0xA3);
  EXPECT_EQ(file[16682 + 159], 0xA4);
  EXPECT_EQ(file[16846 + 8191], 0xA5);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{3, 1, 0, 1}))
      << "rom_bank, mbc1_mode, ram_bank, ram_enabled";
}

TEST(StateLayout, FileSizeFollowsTheCartridgeRam) {
  const std::vector<std::pair<uint8_t, size_t>> cases = {
      {kRamCodeNone, 16854}, {kRamCode2K, 16854 + 2048}, {kRamCode8K, 25046}, {kRamCode32K, 16854 + 32768}};
  for (const auto& [ram_code, size] : cases) {
    TempDir dir;
    auto game_boy = game_boy_with_rom(dir, cartridge_with_ram(ram_code), "game.gb");
    Machine* machine = &game_boy->machine;
    ASSERT_TRUE(state_save(*machine, 0));
    EXPECT_EQ(fs::file_size(dir.file("game.st0")), size) << "RAM size code " << int(ram_code);
  }
}

TEST_F(SaveState, MissingSlotChangesNothing) {
  enter_moment(*machine, 2);
  const Moment before = Moment::of(*machine);
  const StateLoadOutcome outcome = state_load(*machine, 7);
  EXPECT_EQ(outcome.result, StateLoadResult::Missing);
  EXPECT_EQ(outcome.cause, "missing");
  EXPECT_TRUE(Moment::of(*machine) == before);
}

TEST_F(SaveState, RefusesSlotsOutsideZeroToNine) {
  for (int slot : {-1, kStateSlots}) {
    EXPECT_FALSE(state_save(*machine, slot)) << slot;
    EXPECT_EQ(state_load(*machine, slot), StateLoadResult::Missing) << slot;
  }
  EXPECT_EQ(files_in(dir.path()), std::vector<fs::path>{"game.gb"});
}

TEST(SaveStateWithoutRom, NothingToSaveOrLoad) {
  Machine machine;
  EXPECT_FALSE(state_save(machine, 0));
  EXPECT_EQ(state_load(machine, 0), StateLoadResult::Missing);
}

TEST_F(SaveState, AFailedSaveKeepsThePreviousSlotFile) {
  enter_moment(*machine, 1);
  ASSERT_TRUE(state_save(*machine, 2));
  const auto previous = read_file(slot_file(2));

  enter_moment(*machine, 2);
  {
    FileSizeLimit full_disk(20000);
    EXPECT_FALSE(state_save(*machine, 2));
  }
  EXPECT_EQ(read_file(slot_file(2)), previous);
  EXPECT_EQ(files_in(dir.path()), (std::vector<fs::path>{"game.gb", "game.st2"}));

  fs::create_directory(slot_file(4));
  EXPECT_FALSE(state_save(*machine, 4)) << "the slot's name is taken by a directory";
}

// A damaged file is refused whole: whatever it holds, the machine keeps the
// moment it was in.
struct DamageCase {
  std::string name;
  std::function<void(std::vector<uint8_t>&)> damage;
  std::string cause;  // as vantor-cli shows it
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

std::vector<DamageCase> damage_cases() {
  std::vector<DamageCase> cases = {
      {"Empty", [](auto& f) { f.clear(); }, "not a save state (empty file)"},
      {"WrongMagic", [](auto& f) { f[7] = '1'; }, "not a save state (wrong magic)"},
      {"ShorterThanTheMagic", [](auto& f) { f.resize(5); }, "not a save state (wrong magic)"},
      {"MagicOnly", [](auto& f) { f.resize(kMagicSize); }, "damaged (block 1 runs past the end)"},
      {"BlockLongerThan32768",
       [](auto& f) {
         const size_t at = StateFile::parse(f).length_offsets()[kWramBlock];
         const uint32_t length = 32769;
         f.insert(f.begin() + at + 4, length - le32(f, at), 0);
         put_le32(f, at, length);
       },
       "damaged (block 2 is longer than 32768 bytes)"},
      {"LengthPastTheEnd", [](auto& f) { put_le32(f, f.size() - 8, 5); }, "damaged (block 7 runs past the end)"},
      {"RomBankOutsideTheImage", [](auto& f) { f[f.size() - 4] = 4; }, "damaged (ROM bank 4 is not on this cartridge)"},
      {"RamBankOutsideTheRam", [](auto& f) { f[f.size() - 2] = 4; }, "damaged (RAM bank 4 does not exist)"},
  };
  for (int block = 0; block < kStateBlocks; ++block) {
    const std::string suffix = std::to_string(block);
    const std::string cause = "damaged (block " + std::to_string(block + 1) + " runs past the end)";
    cases.push_back({"TruncatedInLengthOfBlock" + suffix,
                     [block](auto& f) { f.resize(StateFile::parse(f).length_offsets()[block] + 2); }, cause});
    cases.push_back({"TruncatedInDataOfBlock" + suffix,
                     [block](auto& f) {
                       const StateFile file = StateFile::parse(f);
                       f.resize(file.length_offsets()[block] + 4 + file.blocks[block].size() / 2);
                     },
                     cause});
  }
  return cases;
}

class DamagedState : public SaveState, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedState, IsRefusedAndChangesNothing) {
  enter_moment(*machine, 1);
  std::vector<uint8_t> file = state_encode(*machine);
  GetParam().damage(file);
  write_file(slot_file(6), file);

  enter_moment(*machine, 2);
  const Moment before = Moment::of(*machine);
  const StateLoadOutcome outcome = state_load(*machine, 6);
  EXPECT_EQ(outcome.result, StateLoadResult::Invalid);
  EXPECT_EQ(outcome.cause, GetParam().cause);
  EXPECT_TRUE(Moment::of(*machine) == before);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedState, ::testing::ValuesIn(damage_cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SaveState, ADirectoryOrANamedPipeInPlaceOfTheFileIsNoRegularFile) {
  fs::create_directory(slot_file(8));
  make_named_pipe(slot_file(9));
  for (const int slot : {8, 9}) {
    const StateLoadOutcome outcome = state_load(*machine, slot);
    EXPECT_EQ(outcome.result, StateLoadResult::Invalid) << slot;
    EXPECT_EQ(outcome.cause, "not a regular file") << slot;
  }
  EXPECT_EQ(state_save(*machine, 8).error, EISDIR);
  EXPECT_EQ(state_save(*machine, 9).error, WriteResult::kNotRegularFile) << "the pipe was replaced on save";
  EXPECT_TRUE(fs::is_fifo(slot_file(9)));
}

// Files of other lengths, as another program or an older RAM size may write
// them: longer blocks give their leading part, shorter ones fill their own
// length, bytes after the last block are ignored.
class ForeignState : public SaveState {
 protected:
  StateFile saved_file() {
    enter_moment(*machine, 1);
    return StateFile::parse(state_encode(*machine));
  }

  // The moment the machine was in just before the load.
  Moment own;

  Moment load(const StateFile& file) {
    enter_moment(*machine, 2);
    own = Moment::of(*machine);
    write_file(slot_file(1), file.bytes());
    EXPECT_EQ(state_load(*machine, 1), StateLoadResult::Loaded);
    return Moment::of(*machine);
  }
};

TEST_F(ForeignState, ShorterBlocksFillTheirOwnLength) {
  StateFile file = saved_file();
  file.blocks[kRegisterBlock].resize(7);  // C B E D L H F, not A
  file.blocks[kWramBlock].resize(100);
  file.blocks[kBankBlock].resize(1);  // rom_bank only
  const Moment saved = Moment::of(*machine);

  const Moment loaded = load(file);

  EXPECT_EQ(loaded.registers[0], saved.registers[0]);
  EXPECT_EQ(loaded.registers[3], (own.registers[3] & 0xFF00) | (saved.registers[3] & 0x00FF))
      << "F from the file, A kept";
  EXPECT_EQ(loaded.registers[5], own.registers[5]) << "PC kept";
  EXPECT_TRUE(std::equal(saved.wram.begin(), saved.wram.begin() + 100, loaded.wram.begin()));
  EXPECT_TRUE(std::equal(own.wram.begin() + 100, own.wram.end(), loaded.wram.begin() + 100));
  EXPECT_EQ(loaded.banks[0], saved.banks[0]);
  EXPECT_EQ(loaded.banks[2], own.banks[2]) << "ram_bank kept";
}

TEST_F(ForeignState, LongerBlocksGiveTheirLeadingPart) {
  StateFile file = saved_file();
  const Moment saved = Moment::of(*machine);
  file.blocks[kRegisterBlock].resize(20, 0xEE);
  file.blocks[kOamBlock].resize(256, 0xEE);
  file.blocks[kBankBlock].resize(8, 0xEE);

  const Moment loaded = load(file);

  EXPECT_EQ(loaded.registers, saved.registers);
  EXPECT_EQ(loaded.ime, saved.ime);
  EXPECT_TRUE(std::equal(saved.oam.begin(), saved.oam.begin() + 160, loaded.oam.begin()));
  EXPECT_TRUE(std::equal(own.oam.begin() + 160, own.oam.end(), loaded.oam.begin() + 160));
  EXPECT_EQ(loaded.banks, saved.banks);
}

TEST_F(ForeignState, BytesAfterTheLastBlockAreIgnored) {
  const StateFile file = saved_file();
  const Moment saved = Moment::of(*machine);
  std::vector<uint8_t> bytes = file.bytes();
  bytes.insert(bytes.end(), 100, 0xEE);
  enter_moment(*machine, 2);
  write_file(slot_file(1), bytes);
  ASSERT_EQ(state_load(*machine, 1), StateLoadResult::Loaded);
  EXPECT_TRUE(Moment::of(*machine).wram == saved.wram);
}

TEST(ForeignCartridgeRam, ALongerBlockFillsOnlyTheCartridgeRam) {
  TempDir dir;
  auto large_game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode32K), "large.gb");
  Machine* large = &large_game_boy->machine;
  enter_moment(*large, 1);
  write_file(dir.file("small.st0"), state_encode(*large));

  auto small_game_boy = game_boy_with_rom(dir, cartridge_with_ram(kRamCode8K), "small.gb");

  Machine* small = &small_game_boy->machine;
  enter_moment(*small, 2);
  const Moment own = Moment::of(*small);
  ASSERT_EQ(state_load(*small, 0), StateLoadResult::Loaded);

  EXPECT_TRUE(
      std::equal(large->cart.cart_ram.begin(), large->cart.cart_ram.begin() + 8192, small->cart.cart_ram.begin()));
  EXPECT_TRUE(std::equal(own.cart_ram.begin() + 8192, own.cart_ram.end(), small->cart.cart_ram.begin() + 8192));
}

}  // namespace
}  // namespace vantor
