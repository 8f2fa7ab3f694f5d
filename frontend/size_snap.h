// The main window keeps its client area at whole multiples of the Game Boy
// picture (160 x 144), each dimension on its own.
#pragma once

#include "core/lcd_state.h"

namespace vantor {

struct ClientSize {
  int width;
  int height;
  bool operator==(const ClientSize&) const = default;
};

// Rounds each dimension to the nearest multiple, a half step rounding up; a
// dimension under half a step becomes 0.
constexpr int SnapToMultiple(int length, int step) { return (length + step / 2) / step * step; }

constexpr ClientSize SnapClientSize(ClientSize size) {
  return {SnapToMultiple(size.width, kScreenWidth), SnapToMultiple(size.height, kScreenHeight)};
}

}  // namespace vantor
