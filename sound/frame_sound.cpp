#include "sound/frame_sound.h"

#include "core/timing.h"

namespace vantor {

namespace {

constexpr uint64_t kOwedPerFrame = uint64_t{kSampleRate} * kFrameClocks;
constexpr uint64_t kOwedPerMix = uint64_t{kMixFrames} * kClockRate;

}  // namespace

std::span<const int16_t> FrameSound::after_frame(SoundUnit& unit) {
  static_assert(kOwedPerMix - 1 + kOwedPerFrame < (kMaxMixesPerFrame + 1) * kOwedPerMix,
                "the samples of a frame fit the buffer");
  owed_ += kOwedPerFrame;
  size_t mixed = 0;
  for (; owed_ >= kOwedPerMix; owed_ -= kOwedPerMix) {
    mix_output(unit, blocker_, samples_.data() + mixed);
    mixed += kMixFrames * 2;
  }
  return std::span<const int16_t>(samples_.data(), mixed);
}

}  // namespace vantor
