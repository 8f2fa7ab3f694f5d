// The main window keeps its client area at whole multiples of the Game Boy
// picture (160 x 144), each dimension on its own, and never smaller than the
// picture itself. In full screen the picture keeps its proportions instead.
#pragma once

#include <algorithm>

#include "video/frame_rgb.h"

namespace vantor {

struct ClientSize {
  int width;
  int height;
  bool operator==(const ClientSize&) const = default;
};

inline constexpr ClientSize kMinClientSize = {kScreenWidth, kScreenHeight};

// Rounds to the nearest multiple, a half step rounding up, and at least one
// step: a dimension of 0 would leave nothing of the picture (and GTK refuses
// to size a window to it).
constexpr int SnapToMultiple(int length, int step) { return std::max(step, (length + step / 2) / step * step); }

constexpr ClientSize SnapClientSize(ClientSize size) {
  return {SnapToMultiple(size.width, kScreenWidth), SnapToMultiple(size.height, kScreenHeight)};
}

struct PictureRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of the picture's proportions (10:9) that fits in the
// area, centred in it; what is left on two sides is for black bars.
constexpr PictureRect FitPicture(ClientSize area) {
  const bool wider_than_picture = area.width * kScreenHeight >= area.height * kScreenWidth;
  const int width = wider_than_picture ? area.height * kScreenWidth / kScreenHeight : area.width;
  const int height = wider_than_picture ? area.height : area.width * kScreenHeight / kScreenWidth;
  return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

// The picture at the largest whole multiple of its size that fits the
// area (at least once), centred: every Game Boy pixel the same square of
// screen pixels, black bars around.
constexpr PictureRect FitPictureWholeTimes(ClientSize area) {
  const int scale = std::max(1, std::min(area.width / kScreenWidth, area.height / kScreenHeight));
  const int width = scale * kScreenWidth;
  const int height = scale * kScreenHeight;
  return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

// The sizes View > Size offers, as multiples of the picture.
inline constexpr int kMinWindowScale = 1;
inline constexpr int kMaxWindowScale = 6;

// The largest client size of whole multiples of the picture, each dimension
// on its own, within the screen's free area: snapping a size never leads
// past it. At least the picture itself.
constexpr ClientSize LargestClientSize(ClientSize available) {
  return {std::max(kScreenWidth, available.width / kScreenWidth * kScreenWidth),
          std::max(kScreenHeight, available.height / kScreenHeight * kScreenHeight)};
}

// The client size for a scale, made smaller when the screen's free area
// cannot hold it; never below the picture itself.
constexpr ClientSize ScaledClientSize(int scale, ClientSize available) {
  const int fitting = std::min(available.width / kScreenWidth, available.height / kScreenHeight);
  const int chosen = std::max(kMinWindowScale, std::min(scale, fitting));
  return {chosen * kScreenWidth, chosen * kScreenHeight};
}

}  // namespace vantor
