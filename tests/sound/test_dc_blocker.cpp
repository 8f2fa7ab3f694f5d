// The output stage after the mixer: the level under the notes goes, the
// notes stay.
#include <algorithm>

#include "sound/channels.h"
#include "sound/dc_blocker.h"
#include "sound/sound_fixture.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

constexpr int kCallsPerSecond = kSampleRate / kMixFrames;  // 172 calls, 0.998 s
constexpr int kFramesIn10Ms = kSampleRate / 100;

// What the output stage makes of the mixer's samples, fed to it one
// sound_mix call at a time as the device and the recorder do.
StereoSamples through_blocker(const StereoSamples& raw) {
  DcBlocker blocker;
  StereoSamples out;
  int16_t buffer[kMixFrames * 2];
  for (size_t start = 0; start < raw.left.size(); start += kMixFrames) {
    for (int i = 0; i < kMixFrames; ++i) {
      buffer[2 * i] = raw.left[start + i];
      buffer[2 * i + 1] = raw.right[start + i];
    }
    blocker.apply(buffer, kMixFrames);
    for (int i = 0; i < kMixFrames; ++i) {
      out.left.push_back(buffer[2 * i]);
      out.right.push_back(buffer[2 * i + 1]);
    }
  }
  return out;
}

// The level a stretch of sound swings about: halfway between its extremes.
double middle_level(const std::vector<int16_t>& samples, size_t from, size_t count) {
  const auto [low, high] = std::minmax_element(samples.begin() + from, samples.begin() + from + count);
  return (*low + *high) / 2.0;
}

// Rising edges of the tone: where the samples turn from their low side to
// their high side (0 and above 0 for the mixer, below and above 0 after the
// stage), ignoring samples of exactly 0 after the stage.
int rising_edges(const std::vector<int16_t>& samples, bool bipolar) {
  int edges = 0;
  bool high = false;
  for (int16_t sample : samples) {
    if (bipolar && sample == 0) continue;
    const bool now_high = sample > 0;
    edges += now_high && !high;
    high = now_high;
  }
  return edges;
}

TEST_F(SoundTest, ANoteNoLongerStandsOnAStep) {
  power_on();
  write(kNr51, 0x10);    // left only
  play_square(1, 1792);  // 512 Hz, half the period high
  const StereoSamples raw = mix(kCallsPerSecond / 2);
  const StereoSamples out = through_blocker(raw);

  for (size_t from = 0; from + kFramesIn10Ms <= raw.left.size(); from += kFramesIn10Ms) {
    SCOPED_TRACE(from);
    EXPECT_EQ(middle_level(raw.left, from, kFramesIn10Ms), kLoudest / 2.0)
        << "the mixer's tone stands on half its height for as long as it sounds";
    if (from >= 5 * kFramesIn10Ms) {
      EXPECT_LT(std::abs(middle_level(out.left, from, kFramesIn10Ms)), kLoudest / 100.0)
          << "after the stage it swings about 0 within 50 ms of its start";
    }
  }
  EXPECT_GT(*std::max_element(out.left.begin(), out.left.end()), kLoudest / 3);
  EXPECT_LT(*std::min_element(out.left.begin(), out.left.end()), -kLoudest / 3);
  EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](int16_t s) { return s == 0; }))
      << "each side is filtered on its own";
}

enum class Ending { LengthRanOut, StandingLevel, SoundSwitchedOff };

class SilenceAfterTheStage : public SoundTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // Half a second of the mixer's output: something sounds, then the mixer
  // gives 0 or one level for ever.
  StereoSamples play(Ending ending) {
    constexpr int kCalls = kCallsPerSecond / 2;
    switch (ending) {
      case Ending::LengthRanOut:
        play_square(1, 1792, 2, 0x40, 48);  // 62 ms long
        return mix(kCalls);
      case Ending::StandingLevel:
        // Every wave sample at full height: the speaker would play a thump.
        for (int i = 0; i < 16; ++i) write(static_cast<uint8_t>(kWaveRam + i), 0xFF);
        write(kNr30, 0x80);
        write(kNr32, 0x20);
        write(kNr31, 0x00);
        return mix(kCalls);
      case Ending::SoundSwitchedOff: {
        play_square(1, 1792);
        StereoSamples samples = mix(10);
        write(kNr52, 0x00);
        const StereoSamples rest = mix(kCalls - 10);
        samples.left.insert(samples.left.end(), rest.left.begin(), rest.left.end());
        samples.right.insert(samples.right.end(), rest.right.begin(), rest.right.end());
        return samples;
      }
    }
    return {};
  }
};

TEST_P(SilenceAfterTheStage, SettlesToExactlyZero) {
  power_on();
  const StereoSamples out = through_blocker(play(GetParam()));
  // From 200 ms on, nothing but 0: no residue, no thump.
  const auto settled = out.left.begin() + 20 * kFramesIn10Ms;
  EXPECT_TRUE(std::any_of(out.left.begin(), settled, [](int16_t s) { return s != 0; })) << "something sounded first";
  EXPECT_TRUE(std::all_of(settled, out.left.end(), [](int16_t s) { return s == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, SilenceAfterTheStage,
                         ::testing::Values(Ending::LengthRanOut, Ending::StandingLevel, Ending::SoundSwitchedOff),
                         named_cases([](Ending ending) {
                           switch (ending) {
                             case Ending::LengthRanOut: return "a note whose length ran out";
                             case Ending::StandingLevel: return "a channel standing on a level";
                             case Ending::SoundSwitchedOff: return "a note cut by the sound switch";
                           }
                           return "";
                         }));

class PitchThroughTheStage : public SoundTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(PitchThroughTheStage, EveryPeriodKeepsItsEdge) {
  power_on();
  play_square(1, GetParam());
  const StereoSamples raw = mix(kCallsPerSecond);
  const StereoSamples out = through_blocker(raw);
  const int tone = rising_edges(raw.left, false);
  EXPECT_NEAR(tone, square_frequency(GetParam()) * raw.left.size() / double(kSampleRate), 3) << "the mixer's own tone";
  EXPECT_EQ(rising_edges(out.left, true), tone);
}

// 64 Hz, the lowest note a square channel plays, near the cut-off; 512 Hz;
// 2048 Hz.
INSTANTIATE_TEST_SUITE_P(Frequencies, PitchThroughTheStage, ::testing::Values(0, 1792, 1984),
                         named_cases([](uint16_t x) { return std::to_string(square_frequency(x)) + " Hz"; }));

}  // namespace
}  // namespace vantor::test
