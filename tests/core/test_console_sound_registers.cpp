// The sound registers as the hardware profile shows them to the program.
#include <gtest/gtest.h>

#include "core/bus/io.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

class ConsoleSoundRegisters : public ::testing::Test {
 protected:
  ConsoleSoundRegisters() {
    m->profile = EmulationProfile::kHardware;
    machine_power_on(*m);
  }
  std::unique_ptr<Machine> m = test::bare_machine();
};

TEST_F(ConsoleSoundRegisters, UnusedAndWriteOnlyBitsReadAsOne) {
  const std::pair<uint8_t, uint8_t> cases[] = {{kNr10, 0x80}, {kNr11, 0x3F}, {kNr13, 0xFF}, {kNr14, 0xBF},
                                               {kNr30, 0x7F}, {kNr32, 0x9F}, {kNr41, 0xFF}, {0x27, 0xFF}};
  for (auto [offset, read_as_one] : cases) {
    io_write(*m, offset, 0x00);
    EXPECT_EQ(io_read(*m, offset), read_as_one) << std::hex << int(offset);
  }
  io_write(*m, kWaveRam, 0x5A);
  EXPECT_EQ(io_read(*m, kWaveRam), 0x5A);
}

TEST_F(ConsoleSoundRegisters, Nr52ShowsTheChannelsATriggerStartsAndADacOffStops) {
  io_write(*m, kNr12, 0xF0);
  io_write(*m, kNr14, 0x80);
  io_write(*m, kNr22, 0x00);  // channel 2's DAC off: its trigger starts nothing
  io_write(*m, kNr24, 0x80);
  EXPECT_EQ(io_read(*m, kNr52), 0xF1);
  io_write(*m, kNr12, 0x07);
  EXPECT_EQ(io_read(*m, kNr52), 0xF0);
}

TEST_F(ConsoleSoundRegisters, SwitchedOffTheRegistersClearAndOnlyLengthsAndWaveRamTakeWrites) {
  io_write(*m, kNr50, 0x77);
  io_write(*m, kNr52, 0x00);
  EXPECT_EQ(io_read(*m, kNr50), 0x00);
  EXPECT_EQ(io_read(*m, kNr52), 0x70);
  io_write(*m, kNr50, 0x55);
  io_write(*m, kNr11, 0xC5);  // the duty bits are not taken
  io_write(*m, kNr41, 0x12);
  io_write(*m, kWaveRam, 0x34);
  EXPECT_EQ(m->mem.io[kNr50], 0x00);
  EXPECT_EQ(m->mem.io[kNr11], 0x05);
  EXPECT_EQ(m->mem.io[kNr41], 0x12);
  EXPECT_EQ(m->mem.io[kWaveRam], 0x34);
  io_write(*m, kNr52, 0x80);
  io_write(*m, kNr50, 0x55);
  EXPECT_EQ(io_read(*m, kNr50), 0x55);
}

TEST(SpecifiedSoundRegisters, ReadBackAsWritten) {
  auto m = test::bare_machine();
  machine_power_on(*m);
  io_write(*m, kNr52, 0x00);
  io_write(*m, kNr50, 0x55);
  io_write(*m, kNr10, 0x00);
  EXPECT_EQ(io_read(*m, kNr50), 0x55);
  EXPECT_EQ(io_read(*m, kNr10), 0x00);
}

}  // namespace
}  // namespace vantor
