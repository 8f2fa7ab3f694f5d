#include "sound/dc_blocker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/sound.h"

namespace vantor {

namespace {

constexpr int kStereo = 2;

// y[n] = x[n] - x[n-1] + pole * y[n-1]: the level under the signal decays by
// this factor every sample, to 1/e in 1 / (2 pi 20 Hz), about 8 ms.
const double kPole = std::exp(-2.0 * std::numbers::pi * kDcCutoffHz / kSampleRate);

// Once a decay has come this close to 0 it ends there: the output of silence
// is exactly 0, and the state never reaches the subnormal numbers that the
// processor computes with slowly.
constexpr double kSettled = 1e-3;

}  // namespace

int16_t DcBlocker::Side::filter(int16_t in) {
  double out = in - last_in + kPole * last_out;
  if (std::abs(out) < kSettled) out = 0.0;
  last_in = in;
  last_out = out;
  // The input lies within 0..26880, which keeps the output within
  // -26880..26880; the clamp only guards the rounding.
  return static_cast<int16_t>(std::clamp(std::lround(out), -32768L, 32767L));
}

void DcBlocker::apply(int16_t* frames, int frame_count) {
  for (int i = 0; i < frame_count * kStereo; ++i) frames[i] = sides_[i % kStereo].filter(frames[i]);
}

void mix_output(SoundUnit& unit, DcBlocker& blocker, int16_t* buffer) {
  sound_mix(unit, buffer);
  blocker.apply(buffer, kMixFrames);
}

}  // namespace vantor
