// The sound unit in step with emulated time rather than with a device: what
// each emulated frame is worth, for the headless runner's WAV files and for
// any front end that takes its sound frame by frame. The same ROM and frames
// always give the same samples, through the same output stage as the sound
// device.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/dc_blocker.h"
#include "sound/sound_unit.h"

namespace vantor {

class FrameSound {
 public:
  // Mixes what one emulated frame is worth at 44100 Hz (about 738.4 stereo
  // frames) in whole sound_mix calls, carrying the rest to the next frame:
  // interleaved left/right samples, valid until the next call.
  std::span<const int16_t> after_frame(SoundUnit& unit);

 private:
  // A frame is worth less than three mixes, and less than one is carried.
  static constexpr int kMaxMixesPerFrame = 3;

  DcBlocker blocker_;
  // Owed output, in samples × clock cycles: each frame adds 44100 × 70224 and
  // each sound_mix call takes 256 × 4194304, so no rounding ever accumulates.
  uint64_t owed_ = 0;
  std::array<int16_t, kMaxMixesPerFrame * kMixFrames * 2> samples_{};
};

}  // namespace vantor
