// The console's output stage. The mixer's samples are unipolar: a steady
// level sits under every note, so each start and stop of a note is a step
// that the speaker plays as a click, and a channel standing still on a high
// level plays as a thump. The handheld's output capacitor takes that level
// away; this one-pole high-pass filter with a cut-off of about 20 Hz does the
// same, below anything a game plays as a tone.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

struct SoundUnit;

inline constexpr double kDcCutoffHz = 20.0;

class DcBlocker {
 public:
  // Filters frame_count interleaved left/right frames in place, each side on
  // its own, continuing from the samples of the previous call.
  void apply(int16_t* frames, int frame_count);
  // True while the filter has had nothing but silence for long enough that
  // silence passes through it unchanged.
  bool at_rest() const;

 private:
  struct Side {
    double last_in = 0.0;
    double last_out = 0.0;
    int16_t filter(int16_t in);
    bool at_rest() const;
  };
  std::array<Side, 2> sides_{};
};

// What the speaker gets: the next kMixFrames frames of sound_mix through the
// blocker. sound_mix alone still gives the unit's own unipolar samples.
void mix_output(SoundUnit& unit, DcBlocker& blocker, int16_t* buffer);

}  // namespace vantor
