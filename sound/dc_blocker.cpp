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

// Rounds half away from zero, as std::lround does, without its library
// call. value - whole is exact for any double, so ties are found exactly.
// The input lies within 0..26880, which keeps the output within
// -26880..26880: far inside the range of int16_t.
int16_t rounded(double value) {
  int32_t whole = static_cast<int32_t>(value);
  const double rest = value - whole;
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  return static_cast<int16_t>(whole);
}

}  // namespace

int16_t DcBlocker::Side::filter(int16_t in) {
  // Settled on a steady input the filter gives exactly 0 and keeps its state:
  // the common case of silence, spared the arithmetic.
  if (last_out == 0.0 && in == last_in) return 0;
  double out = in - last_in + kPole * last_out;
  if (std::abs(out) < kSettled) out = 0.0;
  last_in = in;
  last_out = out;
  return rounded(out);
}

bool DcBlocker::Side::at_rest() const { return last_in == 0.0 && last_out == 0.0; }

bool DcBlocker::at_rest() const { return sides_[0].at_rest() && sides_[1].at_rest(); }

void DcBlocker::apply(int16_t* frames, int frame_count) {
  for (int i = 0; i < frame_count * kStereo; ++i) frames[i] = sides_[i % kStereo].filter(frames[i]);
}

void mix_output(SoundUnit& unit, DcBlocker& blocker, int16_t* buffer) {
  const bool sounded = sound_mix(unit, buffer);
  // Silence into a filter at rest is silence out, and the state stays.
  if (!sounded && blocker.at_rest()) return;
  blocker.apply(buffer, kMixFrames);
}

}  // namespace vantor
