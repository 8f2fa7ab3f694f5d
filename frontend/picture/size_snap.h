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

// Whether a dimension holds one picture with room to spare, less than half
// a step more: snapping would take it back to one picture.
constexpr bool AboveOneStep(int length, int step) { return length > step && length < step + step / 2; }

// What the window keeps of a client size: SnapClientSize, except that a
// dimension above one picture by less than half a step stays as it is. GTK
// keeps a window as wide as its menu bar, which is wider than one picture:
// asking it for less would be refused over and over. The picture stands
// centred in that room instead (FitPictureInWindow).
constexpr ClientSize KeptClientSize(ClientSize size) {
  const ClientSize snapped = SnapClientSize(size);
  return {AboveOneStep(size.width, kScreenWidth) ? size.width : snapped.width,
          AboveOneStep(size.height, kScreenHeight) ? size.height : snapped.height};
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

// The picture in a window: it fills the client area, each dimension on its
// own, except one that KeptClientSize left above one picture: there the
// picture keeps its own size, centred between black bars.
constexpr PictureRect FitPictureInWindow(ClientSize area) {
  const int width = AboveOneStep(area.width, kScreenWidth) ? kScreenWidth : area.width;
  const int height = AboveOneStep(area.height, kScreenHeight) ? kScreenHeight : area.height;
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

// Whether the screen's free area holds the picture at scale: View > Size
// offers only the sizes it can give (one picture always).
constexpr bool ScaleFits(int scale, ClientSize available) {
  return scale == kMinWindowScale ||
         (scale * kScreenWidth <= available.width && scale * kScreenHeight <= available.height);
}

// The window's first client size: the one kept from the last run, snapped
// as the window snaps any size and within the screen's free area; twice
// the picture when none was kept.
constexpr ClientSize StartClientSize(ClientSize kept, ClientSize available) {
  if (kept.width <= 0 || kept.height <= 0) return {2 * kScreenWidth, 2 * kScreenHeight};
  const ClientSize largest = LargestClientSize(available);
  const ClientSize snapped = KeptClientSize(kept);
  return {std::min(snapped.width, largest.width), std::min(snapped.height, largest.height)};
}

// The client size for a scale, made smaller when the screen's free area
// cannot hold it; never below the picture itself.
constexpr ClientSize ScaledClientSize(int scale, ClientSize available) {
  const int fitting = std::min(available.width / kScreenWidth, available.height / kScreenHeight);
  const int chosen = std::max(kMinWindowScale, std::min(scale, fitting));
  return {chosen * kScreenWidth, chosen * kScreenHeight};
}

}  // namespace vantor
