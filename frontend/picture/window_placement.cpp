#include "frontend/picture/window_placement.h"

#include <algorithm>

namespace vantor {

ScreenPosition PlaceBeside(const ScreenRect& main, const ScreenRect& tool, const ScreenRect& area, int gap) {
  const int area_right = area.x + area.width;
  const int room_right = area_right - (main.x + main.width + gap);
  const int room_left = main.x - gap - area.x;
  int x = 0;
  if (tool.width <= room_right) {
    x = main.x + main.width + gap;
  } else if (tool.width <= room_left) {
    x = main.x - gap - tool.width;
  } else {
    x = room_right >= room_left ? area_right - tool.width : area.x;
  }
  const int y = std::max(area.y, std::min(main.y, area.y + area.height - tool.height));
  return {std::max(area.x, x), y};
}

}  // namespace vantor
