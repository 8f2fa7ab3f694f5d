// When the running game's RAM goes to its battery file, on a clock the test
// moves frame by frame.
#include "frontend/battery_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

constexpr uint64_t kFrame = 16667;  // microseconds

// What the game does in one frame.
enum class Ram { Idle, Write, WriteAndClose, Close };

struct AutosaveCase {
  std::string name;
  std::vector<Ram> frames;
  std::vector<int> due;  // the frames after which the RAM is written
};

// n frames of the same.
std::vector<Ram> repeat(Ram ram, int n) { return std::vector<Ram>(n, ram); }

std::vector<Ram> operator+(std::vector<Ram> a, const std::vector<Ram>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 2 s of quiet are 120 frames, 5 s of writing 300, the gap of 1 s 60.
const AutosaveCase kCases[] = {
    {"NothingWrittenNothingDue", repeat(Ram::Idle, 400) + repeat(Ram::Close, 1), {}},
    {"SwitchingTheRamOffAfterAWriteIsDueAtOnce", repeat(Ram::Idle, 10) + repeat(Ram::WriteAndClose, 1), {10}},
    {"WriteThenSwitchOffLater",
     repeat(Ram::Write, 3) + repeat(Ram::Idle, 5) + repeat(Ram::Close, 1) + repeat(Ram::Idle, 200), {8}},
    {"SwitchingOffWithoutAWriteIsNotDue", repeat(Ram::Close, 3) + repeat(Ram::Idle, 100), {}},
    {"QuietRamIsDueAfterTwoSeconds", repeat(Ram::Write, 1) + repeat(Ram::Idle, 200), {120}},
    {"TheQuietTimeStartsAgainWithEachWrite",
     repeat(Ram::Write, 1) + repeat(Ram::Idle, 100) + repeat(Ram::Write, 1) + repeat(Ram::Idle, 130), {221}},
    {"ARamNeverQuietIsDueFiveSecondsAfterItsFirstUnsavedWrite", repeat(Ram::Write, 700), {300, 601}},
    {"AtMostOneWriteASecond",
     repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 9) + repeat(Ram::WriteAndClose, 1) + repeat(Ram::Idle, 100),
     {0, 60}},
};

void PrintTo(const AutosaveCase& c, std::ostream* out) { *out << c.name; }

class Autosave : public ::testing::TestWithParam<AutosaveCase> {};

TEST_P(Autosave, IsDueAfterTheExpectedFrames) {
  AutosavePolicy policy;
  uint32_t writes = 0;
  uint32_t closes = 0;
  uint64_t now = 5'000'000;
  std::vector<int> due;
  for (size_t frame = 0; frame < GetParam().frames.size(); ++frame) {
    const Ram ram = GetParam().frames[frame];
    if (ram == Ram::Write || ram == Ram::WriteAndClose) writes += 3;
    if (ram == Ram::Close || ram == Ram::WriteAndClose) ++closes;
    if (policy.FrameDone(writes, closes, now)) {
      due.push_back(static_cast<int>(frame));
      policy.Written(now);
    }
    now += kFrame;
  }
  EXPECT_EQ(due, GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Frames, Autosave, ::testing::ValuesIn(kCases),
                         test::named_cases([](const AutosaveCase& c) { return c.name; }));

TEST(Autosave, AFailedWriteIsDueAgainOnceTheGapHasPassed) {
  AutosavePolicy policy;
  ASSERT_TRUE(policy.FrameDone(1, 1, 0));
  policy.Written(0);
  policy.WriteFailed();
  EXPECT_FALSE(policy.FrameDone(1, 1, AutosavePolicy::kShortestGap - 1));
  EXPECT_TRUE(policy.FrameDone(1, 1, AutosavePolicy::kShortestGap));
}

}  // namespace
}  // namespace vantor
