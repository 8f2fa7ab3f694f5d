// The main window keeps its client area at whole multiples of the Game Boy
// picture (160 x 144), each dimension on its own, and never smaller than the
// picture itself. In full screen the picture keeps its proportions instead.
#pragma once

#include <algorithm>

#include "core/lcd_state.h"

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

}  // namespace vantor
