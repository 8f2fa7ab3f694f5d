#include "frontend/picture/window_placement.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(PlaceBeside, PutsTheToolWindowNextToTheMainOneWhereItFits) {
  constexpr ScreenRect kArea = {0, 30, 1920, 1050};
  constexpr int kGap = 8;
  const struct {
    const char* what;
    ScreenRect main;
    ScreenRect tool;
    ScreenPosition expected;
  } cases[] = {
      {"room on the right", {100, 100, 500, 400}, {0, 0, 800, 700}, {608, 100}},
      {"room on the left only", {1300, 100, 500, 400}, {0, 0, 800, 700}, {492, 100}},
      {"no room either side: against the edge with more room", {700, 100, 500, 400}, {0, 0, 800, 700}, {1120, 100}},
      {"more room on the left", {800, 100, 500, 400}, {0, 0, 1400, 700}, {0, 100}},
      {"moved up to end inside the area", {100, 600, 500, 400}, {0, 0, 800, 700}, {608, 380}},
      {"never above the area", {100, 40, 500, 400}, {0, 0, 800, 1200}, {608, 30}},
      {"wider than the area: at its left edge", {100, 100, 500, 400}, {0, 0, 2000, 700}, {0, 100}},
  };
  for (const auto& c : cases) {
    const ScreenPosition placed = PlaceBeside(c.main, c.tool, kArea, kGap);
    EXPECT_EQ(placed, c.expected) << c.what << ": " << placed.x << ", " << placed.y;
  }
}

}  // namespace
}  // namespace vantor
