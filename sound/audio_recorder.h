// Records the sound unit in step with emulated time into a WAV file, for the
// headless runner: the same ROM and frame count always give the same file.
// The file holds what the speaker gets, through the same output stage as the
// sound device.
#pragma once

#include <cstdint>
#include <string>

#include "sound/dc_blocker.h"
#include "sound/wav_writer.h"

namespace vantor {

struct SoundUnit;

class AudioRecorder {
 public:
  // False when the file cannot be created.
  bool open(const std::string& path);
  // Mixes what one emulated frame is worth at 44100 Hz (about 738.4 stereo
  // frames) in whole sound_mix calls, carrying the rest to the next frame.
  void after_frame(SoundUnit& unit);
  // Completes the file. False if it could not take every sample.
  bool close();

 private:
  WavWriter wav_;
  DcBlocker blocker_;
  // Owed output, in samples × clock cycles: each frame adds 44100 × 70224 and
  // each sound_mix call takes 256 × 4194304, so no rounding ever accumulates.
  uint64_t owed_ = 0;
};

}  // namespace vantor
