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
                                           SnapCase{{320, 71}, {320, 144}},   // never under one step
                                           SnapCase{{79, 72}, {160, 144}},
                                           SnapCase{{239, 215}, {160, 144}},
                                           SnapCase{{0, 0}, {160, 144}}),
                         test::named_cases([](const SnapCase& c) { return std::to_string(c.from.width) + "x" + std::to_string(c.from.height); }));

struct FitCase {
  ClientSize area;
  PictureRect picture;
};

class FitPictureCase : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureCase, AsLargeAsFitsCentredInTheProportionsOfTheScreen) {
  EXPECT_EQ(FitPicture(GetParam().area), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitPictureCase,
                         ::testing::Values(FitCase{{1024, 768}, {85, 0, 853, 768}},     // bars left and right
                                           FitCase{{1920, 1080}, {360, 0, 1200, 1080}},
                                           FitCase{{800, 1280}, {0, 280, 800, 720}},    // bars above and below
                                           FitCase{{320, 288}, {0, 0, 320, 288}},       // exactly the proportions
                                           FitCase{{0, 0}, {0, 0, 0, 0}}),
                         test::named_cases([](const FitCase& c) { return std::to_string(c.area.width) + "x" + std::to_string(c.area.height); }));

}  // namespace
}  // namespace vantor
