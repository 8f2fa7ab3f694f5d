// Where a tool window opens: beside the main window, so that the game stays
// in view, within the part of the screen windows may use.
#pragma once

namespace vantor {

struct ScreenRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPosition {
  int x;
  int y;
  bool operator==(const ScreenPosition&) const = default;
};

// The top left corner for a window of tool's size next to main, gap pixels
// apart, inside area: right of main when it fits there, else left of it,
// else against the edge of area on the side with more room (over part of
// main, as nothing better fits). Its top is main's, moved up as far as it
// must to end inside area, and never above it.
ScreenPosition PlaceBeside(const ScreenRect& main, const ScreenRect& tool, const ScreenRect& area, int gap);

}  // namespace vantor
