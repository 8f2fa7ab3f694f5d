// The cartridge clock in battery files and save states, and states moving
// between the two profiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bus/bus.h"
#include "core/cart/cart_clock.h"
#include "persist/battery.h"
#include "persist/clock_trailer.h"
#include "persist/fixtures.h"
#include "persist/state.h"
#include "persist/state_file.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using namespace test;

constexpr EmulationProfile kHardware = EmulationProfile::kHardware;
constexpr EmulationProfile kSpecified = EmulationProfile::kSpecified;
constexpr uint8_t kTypeMbc3ClockRamBattery = 0x10;
constexpr uint8_t kTypeMbc3ClockBattery = 0x0F;
constexpr uint8_t kTypeMbc5RamBattery = 0x1B;
constexpr int64_t kSavedAt = 1700000000;

RomSpec clock_cartridge(uint8_t type = kTypeMbc3ClockRamBattery, uint8_t ram_code = kRamCode8K) {
  RomSpec spec = cartridge_with_ram(ram_code);
  spec.type = type;
  return spec;
}

// The trailer as another emulator writes it: ten 32-bit words, then the time.
std::vector<uint8_t> trailer_words(const std::array<uint32_t, 10>& words, uint64_t saved_at, size_t time_size) {
  std::vector<uint8_t> bytes;
  for (uint32_t word : words) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  for (size_t i = 0; i < time_size; ++i) bytes.push_back(static_cast<uint8_t>(saved_at >> (8 * i)));
  return bytes;
}

std::vector<uint8_t> join(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(ClockBattery, TheTrailerFollowsTheRamAndComesBackCountedOn) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  const std::vector<uint8_t> ram = pattern(8192, 3);
  std::copy(ram.begin(), ram.end(), m.cart.cart_ram.begin());
  m.cart.hw.clock.counters = {10, 20, 3, 0xFF, kClockDayBit8};
  m.cart.hw.clock.latched = {1, 2, 3, 4, 0};

  BatteryImage image;
  ASSERT_TRUE(battery_image(m, image, kSavedAt));
  const std::vector<uint8_t> expected_trailer =
      trailer_words({10, 20, 3, 0xFF, kClockDayBit8, 1, 2, 3, 4, 0}, kSavedAt, 8);
  EXPECT_EQ(image.bytes, join(ram, expected_trailer));
  ASSERT_TRUE(battery_write(image.path, image.bytes));

  m.cart.cart_ram.fill(0);
  m.cart.hw.clock = CartClock{true};
  battery_load(m, kSavedAt + 90061);  // a day, an hour, a minute and a second later
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), m.cart.cart_ram.begin()));
  EXPECT_EQ(m.cart.hw.clock.counters, (ClockCounters{11, 21, 4, 0x00, kClockDayCarry}));
  EXPECT_EQ(m.cart.hw.clock.latched, (ClockCounters{1, 2, 3, 4, 0}));
}

TEST(ClockBattery, ReadsOtherProgramsTrailersWithTheirExtraBits) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(kTypeMbc3ClockBattery, kRamCodeNone), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  // The 32-bit time form, with words wider than the registers.
  write_file(dir.file("game.sav"), trailer_words({0xFFFFFF05, 6, 7, 8, 0xFFFFFFFF, 1, 2, 3, 4, 5}, kSavedAt, 4));
  battery_load(m, kSavedAt - 100);  // a wall clock set back counts nothing
  EXPECT_EQ(m.cart.hw.clock.counters, (ClockCounters{5, 6, 7, 8, kClockDayBit8 | kClockHalt | kClockDayCarry}));
  EXPECT_EQ(m.cart.hw.clock.latched, (ClockCounters{1, 2, 3, 4, 1}));

  BatteryImage image;
  ASSERT_TRUE(battery_image(m, image, kSavedAt)) << "a clock without RAM still has its file";
  EXPECT_EQ(image.bytes.size(), 48u);
}

TEST(ClockBattery, AFileOfAnotherLengthHasNoClock) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  write_file(dir.file("game.sav"), pattern(8192 + 49, 1));
  battery_load(m, kSavedAt);
  EXPECT_EQ(m.cart.hw.clock.counters, ClockCounters{});
}

// The first frame after loading is short (it starts at line 1), so 59
// frames are a little under a second of emulated time and 60 a little over.
TEST(ClockBattery, TheClockCountsEmulatedTimeWhileTheGameRuns) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  for (int frame = 0; frame < 59; ++frame) run_frame(*game_boy, false);
  EXPECT_EQ(m.cart.hw.clock.counters[kClockSeconds], 0);
  run_frame(*game_boy, false);
  EXPECT_EQ(m.cart.hw.clock.counters[kClockSeconds], 1);
}

// A player who tries the specified profile for a while and comes back finds
// the clock where the other profile left it.
TEST(ClockBattery, TheSpecifiedProfileWritesTheTrailerBackUnchanged) {
  TempDir dir;
  const std::vector<uint8_t> trailer = pattern(48, 0xC0);
  const std::vector<uint8_t> short_trailer = pattern(44, 0xD0);
  for (const std::vector<uint8_t>* kept : {&trailer, &short_trailer}) {
    write_file(dir.file("game.sav"), join(pattern(8192, 1), *kept));
    auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kSpecified);
    Machine& m = game_boy->machine;
    m.cart.cart_ram[5] = 0xEE;
    ASSERT_TRUE(battery_save(m));
    std::vector<uint8_t> expected = join(pattern(8192, 1), *kept);
    expected[5] = 0xEE;
    EXPECT_EQ(read_file(dir.file("game.sav")), expected) << kept->size();
  }
}

// 64 banks, each starting with its number.
std::unique_ptr<GameBoy> mbc5_game(const TempDir& dir, EmulationProfile profile) {
  RomSpec spec = clock_cartridge(kTypeMbc5RamBattery, kRamCode32K);
  spec.rom_code = 0x05;
  spec.size = 64 * 16384;
  std::vector<uint8_t> image = make_rom(spec);
  for (size_t bank = 1; bank < 64; ++bank) image[bank * 16384] = static_cast<uint8_t>(bank);
  return game_boy_with_image(dir, image, "mbc5.gb", profile);
}

TEST(ProfileStates, HardwareStatesKeepTheNinthBankBitAndTheClock) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  m.cart.hw.clock.counters = {1, 2, 3, 4, kClockDayBit8};
  m.cart.hw.clock.latched = {5, 6, 7, 8, 0};
  m.cart.hw.clock.clocks = 123456;
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x4000, 0x0B);  // the day counter in the RAM window
  mem_write(m, 0x6000, 0x00);
  const std::vector<uint8_t> state = state_encode(m);
  EXPECT_EQ(StateFile::parse(state).blocks[kBankBlock].size(), 23u);

  auto other = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& restored = other->machine;
  ASSERT_EQ(state_restore(restored, state).result, StateLoadResult::Loaded);
  EXPECT_EQ(restored.cart.hw.clock.counters, m.cart.hw.clock.counters);
  EXPECT_EQ(restored.cart.hw.clock.latched, m.cart.hw.clock.latched);
  EXPECT_EQ(restored.cart.hw.clock.clocks, 123456);
  EXPECT_EQ(mem_read(restored, 0xA000), 8) << "the latched day counter is shown";
  mem_write(restored, 0x6000, 0x01);
  mem_write(restored, 0x4000, 0x08);
  EXPECT_EQ(mem_read(restored, 0xA000), 1) << "the latch was armed";

  TempDir mbc5_dir;
  auto mbc5 = mbc5_game(mbc5_dir, kHardware);
  mem_write(mbc5->machine, 0x3000, 0x01);
  mem_write(mbc5->machine, 0x2000, 0x21);  // bank 0x121 of 64: 0x21
  auto mbc5_other = mbc5_game(mbc5_dir, kHardware);
  ASSERT_EQ(state_restore(mbc5_other->machine, state_encode(mbc5->machine)).result, StateLoadResult::Loaded);
  EXPECT_EQ(mem_read(mbc5_other->machine, 0x4000), 0x21);
}

TEST(ProfileStates, EachProfileLoadsTheOthersStates) {
  TempDir dir;
  auto hardware = mbc5_game(dir, kHardware);
  auto specified = mbc5_game(dir, kSpecified);
  for (Machine* m : {&hardware->machine, &specified->machine}) {
    mem_write(*m, 0x0000, 0x0A);
    mem_write(*m, 0x2000, 0x05);
    mem_write(*m, 0x4000, 0x02);
    m->cart.cart_ram[2 * 8192] = 0x42;
  }
  const std::vector<uint8_t> from_hardware = state_encode(hardware->machine);
  const std::vector<uint8_t> from_specified = state_encode(specified->machine);
  EXPECT_EQ(StateFile::parse(from_specified).blocks[kBankBlock].size(), 4u) << "the specified layout is unchanged";

  auto into_specified = mbc5_game(dir, kSpecified);
  ASSERT_EQ(state_restore(into_specified->machine, from_hardware).result, StateLoadResult::Loaded);
  EXPECT_EQ(mem_read(into_specified->machine, 0x4000), 5);
  EXPECT_EQ(mem_read(into_specified->machine, 0xA000), 0x42);

  auto into_hardware = mbc5_game(dir, kHardware);
  Machine& m = into_hardware->machine;
  mem_write(m, 0x3000, 0x01);  // a ninth bank bit the older state does not know
  ASSERT_EQ(state_restore(m, from_specified).result, StateLoadResult::Loaded);
  EXPECT_EQ(m.cart.hw.rom_bank_high, 0);
  EXPECT_EQ(mem_read(m, 0x4000), 5);
  EXPECT_EQ(mem_read(m, 0xA000), 0x42);
}

// MBC1's BANK2 is kept whatever the mode makes of it: saved in mode 0 on a
// cartridge of four ROM banks, where it selects nothing, it still gives the
// RAM bank once mode 1 is chosen. An older state without the registers takes
// them from the banks it selects.
TEST(ProfileStates, HardwareStatesKeepMbc1sBankRegisters) {
  TempDir dir;
  const RomSpec cartridge = cartridge_with_ram(kRamCode32K);
  auto game_boy = game_boy_with_rom(dir, cartridge, "game.gb", kHardware);
  Machine& m = game_boy->machine;
  for (int bank = 0; bank < 4; ++bank) m.cart.cart_ram[bank * 8192] = static_cast<uint8_t>(0xB0 + bank);
  mem_write(m, 0x0000, 0x0A);
  mem_write(m, 0x2000, 0x03);
  mem_write(m, 0x4000, 0x02);
  const std::vector<uint8_t> in_mode_0 = state_encode(m);
  mem_write(m, 0x6000, 0x01);
  StateFile older = StateFile::parse(state_encode(m));
  older.blocks[kBankBlock].resize(21);

  auto other = game_boy_with_rom(dir, cartridge, "game.gb", kHardware);
  Machine& restored = other->machine;
  ASSERT_EQ(state_restore(restored, in_mode_0).result, StateLoadResult::Loaded);
  EXPECT_EQ(restored.cart.rom_bank, 3);
  EXPECT_EQ(mem_read(restored, 0xA000), 0xB0);
  mem_write(restored, 0x6000, 0x01);
  EXPECT_EQ(mem_read(restored, 0xA000), 0xB2) << "BANK2 came back";

  auto third = game_boy_with_rom(dir, cartridge, "game.gb", kHardware);
  ASSERT_EQ(state_restore(third->machine, older.bytes()).result, StateLoadResult::Loaded);
  EXPECT_EQ(third->machine.cart.rom_bank, 3);
  EXPECT_EQ(mem_read(third->machine, 0xA000), 0xB2);
  mem_write(third->machine, 0x6000, 0x00);
  EXPECT_EQ(mem_read(third->machine, 0xA000), 0xB0);
  EXPECT_EQ(third->machine.cart.rom_bank, 3);
}

TEST(ProfileStates, AClockRegisterThatDoesNotExistIsDamage) {
  TempDir dir;
  auto game_boy = game_boy_with_rom(dir, clock_cartridge(), "game.gb", kHardware);
  Machine& m = game_boy->machine;
  StateFile file = StateFile::parse(state_encode(m));
  file.blocks[kBankBlock][5] = 0x0D;
  const StateLoadOutcome outcome = state_restore(m, file.bytes());
  EXPECT_EQ(outcome.result, StateLoadResult::Invalid);
  EXPECT_EQ(outcome.cause, "damaged (clock register 13 does not exist)");
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

using namespace test;

struct HostileClockCase {
  std::string name;
  std::vector<uint8_t> trailer;
  std::string problem;
};

constexpr int64_t kSavedAtHostile = 1700000000;
const std::array<uint32_t, 10> kSoundWords = {10, 20, 3, 4, 0, 10, 20, 3, 4, 0};

std::vector<uint8_t> words_with(size_t index, uint32_t value) {
  std::array<uint32_t, 10> words = kSoundWords;
  words[index] = value;
  return trailer_words(words, kSavedAtHostile, 8);
}

// A trailer no battery could have kept gives a clock that starts from zero,
// with a warning that says why; none of them is undefined arithmetic.
const HostileClockCase kHostileClocks[] = {
    {"SavedAtTheEarliestTime", trailer_words(kSoundWords, uint64_t{1} << 63, 8), "it was saved before 1970"},
    {"SavedJustBefore1970", trailer_words(kSoundWords, ~uint64_t{0}, 8), "it was saved before 1970"},
    {"SavedAtTheLatestTime", trailer_words(kSoundWords, (uint64_t{1} << 63) - 1, 8), "it was saved after 2100"},
    {"SavedIn2101", trailer_words(kSoundWords, 4'133'980'800, 8), "it was saved after 2100"},
    {"ShortFormSavedIn2106", trailer_words(kSoundWords, 0xFFFFFFFF, 4), "it was saved after 2100"},
    {"SecondsPast59", words_with(0, 60), "its seconds register holds 60, beyond 59"},
    {"HoursPast23", words_with(2, 0xFFFFFF18), "its hours register holds 24, beyond 23"},
    {"LatchedMinutesPast59", words_with(6, 63), "its minutes register holds 63, beyond 59"},
};

class HostileClock : public ::testing::TestWithParam<HostileClockCase> {};

TEST_P(HostileClock, StartsFromZeroWithAWarning) {
  TempDir dir;
  write_file(dir.file("game.sav"), join(pattern(8192, 4), GetParam().trailer));
  write_file(dir.file("game.gb"), make_rom(clock_cartridge()));
  auto game_boy = std::make_unique<GameBoy>();
  const RomLoad loaded = load_rom(*game_boy, dir.file("game.gb").string(), kHardware);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.battery_problem,
            "the clock in game.sav cannot be right (" + GetParam().problem + "): it starts again from zero");
  const CartClock& clock = game_boy->machine.cart.hw.clock;
  EXPECT_TRUE(clock.present);
  EXPECT_EQ(clock.counters, ClockCounters{});
  EXPECT_EQ(clock.latched, ClockCounters{});
  EXPECT_EQ(game_boy->machine.cart.cart_ram[1], pattern(8192, 4)[1]) << "the RAM is read all the same";
}

INSTANTIATE_TEST_SUITE_P(Trailers, HostileClock, ::testing::ValuesIn(kHostileClocks),
                         named_cases([](const HostileClockCase& c) { return c.name; }));

// A wall clock at either end of time counts nothing wrong either.
TEST(ClockBattery, AWallClockAtEitherEndOfTimeCountsNoOverflow) {
  const std::vector<uint8_t> trailer = trailer_words(kSoundWords, kSavedAtHostile, 8);
  const std::optional<DecodedClock> early = decode_clock_trailer(trailer, INT64_MIN);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->clock.counters, (ClockCounters{10, 20, 3, 4, 0})) << "a time before the save counts nothing";
  const std::optional<DecodedClock> late = decode_clock_trailer(trailer, INT64_MAX);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->problem, "");
  EXPECT_NE(late->clock.counters[kClockDaysHigh] & kClockDayCarry, 0) << "years later the days have carried";
}

}  // namespace
}  // namespace vantor
