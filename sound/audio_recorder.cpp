#include "sound/audio_recorder.h"

#include <array>

#include "core/timing.h"
#include "sound/sound_unit.h"

namespace vantor {

namespace {

constexpr uint64_t kOwedPerFrame = uint64_t{kSampleRate} * kFrameClocks;
constexpr uint64_t kOwedPerMix = uint64_t{kMixFrames} * kClockRate;

}  // namespace

bool AudioRecorder::open(const std::string& path) {
  owed_ = 0;
  blocker_ = DcBlocker{};
  return wav_.open(path);
}

void AudioRecorder::after_frame(SoundUnit& unit) {
  owed_ += kOwedPerFrame;
  std::array<int16_t, kMixFrames * 2> buffer;
  for (; owed_ >= kOwedPerMix; owed_ -= kOwedPerMix) {
    mix_output(unit, blocker_, buffer.data());
    // A failed write is remembered by the writer and reported by close().
    wav_.write(buffer.data(), kMixFrames);
  }
}

bool AudioRecorder::close() { return wav_.close(); }

}  // namespace vantor
