#include "frontend/emulation/rewind_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/bus/io_registers.h"
#include "core/machine.h"
#include "persist/state.h"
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
    game_boy = test::game_boy_with_rom(dir, spec);
  }

  Machine& m() { return game_boy->machine; }

  // Plays frames 1 to count, each leaving its number behind.
  void Play(int first, int last) {
    for (int frame = first; frame <= last; ++frame) {
      run_frame(*game_boy, false);
      m().mem.wram[0] = static_cast<uint8_t>(frame);
      m().cart.cart_ram[5] = static_cast<uint8_t>(frame);
      buffer.FrameDone(m());
    }
  }

  test::TempDir dir;
  std::unique_ptr<GameBoy> game_boy;
  RewindBuffer buffer;
};

TEST_F(Rewind, StepsBackNewestFirstAndStopsWhenNothingIsLeft) {
  buffer.Prepare(m());
  Play(1, 5);
  for (int frame = 5; frame >= 1; --frame) {
    ASSERT_TRUE(buffer.StepBack(*game_boy));
    EXPECT_EQ(m().mem.wram[0], frame);
    EXPECT_EQ(m().cart.cart_ram[5], frame) << "the cartridge RAM goes back too";
  }
  m().mem.wram[0] = 0x99;
  EXPECT_FALSE(buffer.StepBack(*game_boy));
  EXPECT_EQ(m().mem.wram[0], 0x99);
}

TEST_F(Rewind, AFullRingKeepsTheNewestFramesAndPlayingOnAfterRewindingForgetsTheFuture) {
  const size_t slot = state_encoded_size(m());
  buffer.Prepare(m(), 4 * slot + slot / 2);
  ASSERT_EQ(buffer.Capacity(), 4u);
  Play(1, 10);
  EXPECT_EQ(buffer.Count(), 4u);
  ASSERT_TRUE(buffer.StepBack(*game_boy));
  ASSERT_TRUE(buffer.StepBack(*game_boy));
  EXPECT_EQ(m().mem.wram[0], 9);
  Play(20, 21);  // a new past from frame 9 on
  const int expected[] = {21, 20, 8, 7};
  for (const int frame : expected) {
    ASSERT_TRUE(buffer.StepBack(*game_boy));
    EXPECT_EQ(m().mem.wram[0], frame);
  }
  EXPECT_FALSE(buffer.StepBack(*game_boy));
}

TEST_F(Rewind, ANewGameForgetsTheOldOnesFrames) {
  buffer.Prepare(m());
  Play(1, 3);
  buffer.Prepare(m());
  EXPECT_FALSE(buffer.StepBack(*game_boy));
}

// A game that sends one byte on the link port and then waits: every frame
// it leaves behind holds SC = 0x81 with the byte in SB. Stepping back over
// those frames must not send it again.
TEST(RewindOverATransfer, SendsNothingOnTheLinkPort) {
  test::TempDir dir;
  test::RomSpec spec;
  // LD A,'x'; LDH (SB),A; LD A,0x81; LDH (SC),A; JR -2
  spec.code = {0x3E, 'x', 0xE0, 0x01, 0x3E, 0x81, 0xE0, 0x02, 0x18, 0xFE};
  std::unique_ptr<GameBoy> game_boy = test::game_boy_with_rom(dir, spec);
  std::vector<uint8_t> sent;
  game_boy->machine.host.serial_out = [&sent](uint8_t byte) { sent.push_back(byte); };
  RewindBuffer buffer;
  buffer.Prepare(game_boy->machine);
  for (int frame = 0; frame < 3; ++frame) {
    run_frame(*game_boy, false);
    buffer.FrameDone(game_boy->machine);
  }
  ASSERT_EQ(sent, std::vector<uint8_t>{'x'});
  ASSERT_EQ(game_boy->machine.mem.io[kSc], 0x81);
  while (buffer.StepBack(*game_boy)) {
  }
  EXPECT_EQ(sent, std::vector<uint8_t>{'x'});
}

// The largest states still reach back 20 seconds within the memory budget.
TEST_F(Rewind, ReachesTwentySecondsWithTheLargestCartridgeRam) {
  m().cart.cart_ram_size = kCartRamCapacity;
  buffer.Prepare(m());
  EXPECT_GE(buffer.Capacity(), size_t{20 * 60});
  EXPECT_LE(buffer.Capacity() * buffer.SlotSize(), kRewindMemoryBudget);
}

TEST(RewindWithoutAGame, KeepsNothingAndGivesNothingBack) {
  RewindBuffer buffer;
  GameBoy game_boy;
  buffer.FrameDone(game_boy.machine);
  EXPECT_FALSE(buffer.StepBack(game_boy));
}

}  // namespace
}  // namespace vantor
