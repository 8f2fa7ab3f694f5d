#include "frontend/input/pad_latch.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

constexpr uint8_t Held(uint8_t buttons) { return static_cast<uint8_t>(~buttons); }

// A frame sees what was held at its start, and what was pressed since the
// previous one even if it was let go in between.
TEST(PadLatch, ATapBetweenTwoFramesIsHeldForTheWholeNextFrameOnly) {
  PadLatch pad;
  EXPECT_EQ(pad.TakeForFrame(), kJoypadNoneHeld);
  pad.Press(kJoypadA);
  pad.Release(kJoypadA);
  EXPECT_EQ(pad.Held(), kJoypadNoneHeld);
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadA)) << "the tap, for one frame";
  EXPECT_EQ(pad.TakeForFrame(), kJoypadNoneHeld) << "and not after it";
}

TEST(PadLatch, AButtonHeldAcrossFramesStaysHeldUntilLetGo) {
  PadLatch pad;
  pad.Press(kJoypadUp);
  pad.Press(kJoypadB);
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadUp | kJoypadB));
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadUp | kJoypadB));
  pad.Release(kJoypadUp);
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadB));
  pad.Press(kJoypadStart);  // a tap while B stays held
  pad.Release(kJoypadStart);
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadB | kJoypadStart));
  EXPECT_EQ(pad.TakeForFrame(), Held(kJoypadB));
}

// Focus lost or a dialog opened: no key-up may follow, and no tap waits.
TEST(PadLatch, ReleaseAllLeavesNothingForTheNextFrame) {
  PadLatch pad;
  pad.Press(kJoypadLeft);
  pad.Press(kJoypadA);
  pad.Release(kJoypadA);
  pad.ReleaseAll();
  EXPECT_EQ(pad.Held(), kJoypadNoneHeld);
  EXPECT_EQ(pad.TakeForFrame(), kJoypadNoneHeld);
}

}  // namespace
}  // namespace vantor
