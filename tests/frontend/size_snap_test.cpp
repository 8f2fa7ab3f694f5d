#include "frontend/size_snap.h"

#include <gtest/gtest.h>
#include "support/test_support.h"

namespace vantor {
namespace {

struct SnapCase {
  ClientSize from;
  ClientSize to;
};

class SizeSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SizeSnap, EachDimensionSnapsToTheNearestMultiple) {
  EXPECT_EQ(SnapClientSize(GetParam().from), GetParam().to);
  // The size event that the new size causes finds it already snapped.
  EXPECT_EQ(SnapClientSize(GetParam().to), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Cases, SizeSnap,
                         ::testing::Values(SnapCase{{330, 290}, {320, 288}},  // a little over x2
                                           SnapCase{{400, 360}, {480, 432}},  // half a step rounds up
                                           SnapCase{{399, 359}, {320, 288}},  // just under half a step
                                           SnapCase{{480, 288}, {480, 288}},  // x3 by x2 stays
                                           SnapCase{{320, 71}, {320, 0}},     // height under half a step
                                           SnapCase{{79, 72}, {0, 144}},      // width under half a step
                                           SnapCase{{0, 0}, {0, 0}}),
                         test::named_cases([](const SnapCase& c) { return std::to_string(c.from.width) + "x" + std::to_string(c.from.height); }));

}  // namespace
}  // namespace vantor
