#include "frontend/emulation/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantor {
namespace {

constexpr uint64_t kPeriod = FRAME_PERIOD_US;

class FakeClock final : public PacingClock {
 public:
  uint64_t NowMicros() override { return now; }
  void WaitUntil(uint64_t deadline) override {
    ++waits;
    now = std::max(now, deadline);
  }

  uint64_t now = 1'000'000;
  int waits = 0;
};

struct Frame {
  uint64_t start;
  bool drawn;
};

// Runs frames as the emulation thread does: each takes its duration of the
// clock, then the pacer decides when the next one starts and whether it is
// drawn.
class Pacing : public ::testing::Test {
 protected:
  void Run(uint64_t duration, int speed = kNormalSpeed) {
    frames.push_back({clock.now, drawn});
    clock.now += duration;
    drawn = pacer.FrameDone(speed);
  }

  void RunMany(int count, uint64_t duration, int speed = kNormalSpeed) {
    for (int i = 0; i < count; ++i) Run(duration, speed);
  }

  uint64_t StartOffset(size_t frame) const { return frames[frame].start - kOrigin; }

  static constexpr uint64_t kOrigin = 1'000'000;
  FakeClock clock;
  FramePacer pacer{clock};
  bool drawn = true;
  std::vector<Frame> frames;
};

TEST_F(Pacing, FastHostDrawsEveryFrameOnTheSchedule) {
  RunMany(10, 2000);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(StartOffset(i), i * kPeriod) << i;
    EXPECT_TRUE(frames[i].drawn) << i;
  }
}

TEST_F(Pacing, FrameOfTwentyMillisecondsIsMadeUpByAShorterWait) {
  Run(2000);
  Run(20000);
  Run(2000);
  Run(2000);
  // The frame after the long one starts at once and is drawn ...
  EXPECT_EQ(StartOffset(2), kPeriod + 20000);
  EXPECT_TRUE(frames[2].drawn);
  // ... and the wait after it ends on the schedule, 3333 us shorter.
  EXPECT_EQ(StartOffset(3), 3 * kPeriod);
  EXPECT_TRUE(frames[3].drawn);
}

TEST_F(Pacing, FrameOfFortyMillisecondsMakesTheNextOneUndrawn) {
  Run(2000);
  Run(40000);
  Run(2000);
  Run(2000);
  Run(2000);
  EXPECT_FALSE(frames[2].drawn);
  EXPECT_EQ(StartOffset(2), kPeriod + 40000);
  EXPECT_TRUE(frames[3].drawn);
  EXPECT_EQ(StartOffset(3), StartOffset(2) + 2000);
  EXPECT_EQ(StartOffset(4), 4 * kPeriod);
}

TEST_F(Pacing, LongInterruptionGivesExactlyFourUndrawnFramesThenResets) {
  Run(2000);
  clock.now += 5'000'000;  // a pause, a dialog, waiting for the first ROM
  RunMany(8, 2000);

  // Frame 1 is drawn, frames 2-5 run undrawn back to back.
  EXPECT_TRUE(frames[1].drawn);
  for (size_t i = 2; i <= 5; ++i) {
    EXPECT_FALSE(frames[i].drawn) << i;
    EXPECT_EQ(frames[i].start, frames[i - 1].start + 2000) << i;
  }
  // Then the clock is reset: frame 6 starts at once, drawn, and normal
  // pacing resumes from there.
  EXPECT_TRUE(frames[6].drawn);
  EXPECT_EQ(frames[6].start, frames[5].start + 2000);
  EXPECT_TRUE(frames[7].drawn);
  EXPECT_EQ(frames[7].start, frames[6].start + kPeriod);
}

TEST_F(Pacing, TurboRunsBackToBackDrawingEveryFrame) {
  Run(2000);
  const int waits_before = clock.waits;
  RunMany(60, 2000, kUnlimitedSpeed);  // 120 ms: over seven periods
  EXPECT_EQ(clock.waits, waits_before);
  for (size_t i = 2; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].drawn) << i;
    EXPECT_EQ(frames[i].start, frames[i - 1].start + 2000) << i;
  }

  // The schedule stood still meanwhile: releasing turbo gives the four
  // undrawn frames of a late host.
  RunMany(6, 2000);
  const size_t released = 60;  // the last turbo frame
  EXPECT_TRUE(frames[released + 1].drawn);
  for (size_t i = released + 2; i <= released + 5; ++i) EXPECT_FALSE(frames[i].drawn) << i;
}

TEST_F(Pacing, FastForwardKeepsTheShorterScheduleAndComesBackToTheNormalOne) {
  for (const int speed : {2, 3, 4, 8}) {
    SCOPED_TRACE(speed);
    frames.clear();
    const uint64_t period = kPeriod / speed;
    RunMany(6, 1000, speed);
    RunMany(3, 1000);
    for (size_t i = 2; i < 6; ++i) {
      EXPECT_EQ(frames[i].start - frames[i - 1].start, period) << i;
      EXPECT_TRUE(frames[i].drawn) << i;
    }
    // Back at the normal pace without a burst of frames to catch up.
    EXPECT_EQ(frames[7].start - frames[6].start, kPeriod);
    EXPECT_EQ(frames[8].start - frames[7].start, kPeriod);
    EXPECT_TRUE(frames[8].drawn);
  }
}

TEST_F(Pacing, FastForwardFasterThanTheHostSkipsDrawingLikeALateHost) {
  Run(2000);
  RunMany(6, 5000, 8);  // 5 ms a frame where the schedule gives a little over 2
  EXPECT_TRUE(frames[1].drawn);
  EXPECT_FALSE(frames[2].drawn);
  EXPECT_FALSE(frames[3].drawn);
}

TEST(SteadyPacingClock, WaitReachesTheDeadline) {
  SteadyPacingClock clock;
  const uint64_t deadline = clock.NowMicros() + 3000;
  clock.WaitUntil(deadline);
  EXPECT_GE(clock.NowMicros(), deadline);
}

}  // namespace
}  // namespace vantor
