#include "sound/audio_recorder.h"

#include <array>

#include "core/machine.h"
#include "sound/sound.h"

namespace vantor {

namespace {

constexpr uint64_t kClockRate = 4194304;    // clock cycles per second
constexpr uint64_t kClocksPerFrame = 70224;  // 154 lines of 456 clocks
constexpr uint64_t kOwedPerFrame = kSampleRate * kClocksPerFrame;
constexpr uint64_t kOwedPerMix = kMixFrames * kClockRate;

}  // namespace

bool AudioRecorder::open(const std::string& path) {
  owed_ = 0;
  return wav_.open(path);
}

void AudioRecorder::after_frame(Machine& machine) {
  owed_ += kOwedPerFrame;
  std::array<int16_t, kMixFrames * 2> buffer;
  for (; owed_ >= kOwedPerMix; owed_ -= kOwedPerMix) {
    sound_mix(machine, buffer.data());
    // A failed write is remembered by the writer and reported by close().
    wav_.write(buffer.data(), kMixFrames);
  }
}

bool AudioRecorder::close() { return wav_.close(); }

}  // namespace vantor
