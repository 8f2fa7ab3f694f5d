#include "frontend/emulation/rewind_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/bus/io_registers.h"
#include "core/machine.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

// A game whose every frame is told apart by a counter in work RAM.
class Rewind : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RomSpec spec;
    spec.code = {0x18, 0xFE};  // jr -2
    spec.type = 0x03;          // MBC1 with RAM and battery
    spec.ram_code = 0x02;      // 8 KiB
    console = test::console_with_rom(dir, spec);
  }

  Machine& m() { return game_boy_of(*console).machine; }

  // Plays frames 1 to count, each leaving its number behind.
  void Play(int first, int last) {
    for (int frame = first; frame <= last; ++frame) {
      console->run_frame(false);
      m().mem.wram[0] = static_cast<uint8_t>(frame);
      m().cart.cart_ram[5] = static_cast<uint8_t>(frame);
      buffer.FrameDone(*console);
    }
  }

  test::TempDir dir;
  std::unique_ptr<Console> console;
  RewindBuffer buffer;
};

TEST_F(Rewind, StepsBackNewestFirstAndStopsWhenNothingIsLeft) {
  buffer.Prepare(*console);
  Play(1, 5);
  for (int frame = 5; frame >= 1; --frame) {
    ASSERT_TRUE(buffer.StepBack(*console));
    EXPECT_EQ(m().mem.wram[0], frame);
    EXPECT_EQ(m().cart.cart_ram[5], frame) << "the cartridge RAM goes back too";
  }
  m().mem.wram[0] = 0x99;
  EXPECT_FALSE(buffer.StepBack(*console));
  EXPECT_EQ(m().mem.wram[0], 0x99);
}

TEST_F(Rewind, AFullRingKeepsTheNewestFramesAndPlayingOnAfterRewindingForgetsTheFuture) {
  const size_t slot = console->state_size();
  buffer.Prepare(*console, 4 * slot + slot / 2);
  ASSERT_EQ(buffer.Capacity(), 4u);
  Play(1, 10);
  EXPECT_EQ(buffer.Count(), 4u);
  ASSERT_TRUE(buffer.StepBack(*console));
  ASSERT_TRUE(buffer.StepBack(*console));
  EXPECT_EQ(m().mem.wram[0], 9);
  Play(20, 21);  // a new past from frame 9 on
  const int expected[] = {21, 20, 8, 7};
  for (const int frame : expected) {
    ASSERT_TRUE(buffer.StepBack(*console));
    EXPECT_EQ(m().mem.wram[0], frame);
  }
  EXPECT_FALSE(buffer.StepBack(*console));
}

TEST_F(Rewind, ANewGameForgetsTheOldOnesFrames) {
  buffer.Prepare(*console);
  Play(1, 3);
  buffer.Prepare(*console);
  EXPECT_FALSE(buffer.StepBack(*console));
}

// A game that sends one byte on the link port and then waits: every frame
// it leaves behind holds SC = 0x81 with the byte in SB. Stepping back over
// those frames must not send it again.
TEST(RewindOverATransfer, SendsNothingOnTheLinkPort) {
  test::TempDir dir;
  test::RomSpec spec;
  // LD A,'x'; LDH (SB),A; LD A,0x81; LDH (SC),A; JR -2
  spec.code = {0x3E, 'x', 0xE0, 0x01, 0x3E, 0x81, 0xE0, 0x02, 0x18, 0xFE};
  std::unique_ptr<Console> console = test::console_with_rom(dir, spec);
  std::vector<uint8_t> sent;
  Host host;
  host.serial_out = [&sent](uint8_t byte) { sent.push_back(byte); };
  console->attach(host);
  RewindBuffer buffer;
  buffer.Prepare(*console);
  for (int frame = 0; frame < 3; ++frame) {
    console->run_frame(false);
    buffer.FrameDone(*console);
  }
  ASSERT_EQ(sent, std::vector<uint8_t>{'x'});
  ASSERT_EQ(game_boy_of(*console).machine.mem.io[kSc], 0x81);
  while (buffer.StepBack(*console)) {
  }
  EXPECT_EQ(sent, std::vector<uint8_t>{'x'});
}

// The largest states still reach back 20 seconds within the memory budget.
TEST_F(Rewind, ReachesTwentySecondsWithTheLargestCartridgeRam) {
  m().cart.cart_ram_size = kCartRamCapacity;
  buffer.Prepare(*console);
  EXPECT_GE(buffer.Capacity(), size_t{20 * 60});
  EXPECT_LE(buffer.Capacity() * buffer.SlotSize(), kRewindMemoryBudget);
}

TEST(RewindWithoutAGame, KeepsNothingAndGivesNothingBack) {
  RewindBuffer buffer;
  Console console;
  buffer.FrameDone(console);
  EXPECT_FALSE(buffer.StepBack(console));
}

}  // namespace
}  // namespace vantor
