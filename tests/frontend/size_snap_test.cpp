#include "frontend/picture/size_snap.h"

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
                                           SnapCase{{79, 72}, {160, 144}}, SnapCase{{239, 215}, {160, 144}},
                                           SnapCase{{0, 0}, {160, 144}}),
                         test::named_cases([](const SnapCase& c) {
                           return std::to_string(c.from.width) + "x" + std::to_string(c.from.height);
                         }));

struct FitCase {
  ClientSize area;
  PictureRect picture;
};

class FitPictureCase : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureCase, AsLargeAsFitsCentredInTheProportionsOfTheScreen) {
  EXPECT_EQ(FitPicture(GetParam().area), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitPictureCase,
                         ::testing::Values(FitCase{{1024, 768}, {85, 0, 853, 768}},  // bars left and right
                                           FitCase{{1920, 1080}, {360, 0, 1200, 1080}},
                                           FitCase{{800, 1280}, {0, 280, 800, 720}},  // bars above and below
                                           FitCase{{320, 288}, {0, 0, 320, 288}},     // exactly the proportions
                                           FitCase{{0, 0}, {0, 0, 0, 0}}),
                         test::named_cases([](const FitCase& c) {
                           return std::to_string(c.area.width) + "x" + std::to_string(c.area.height);
                         }));

// At x1 GTK keeps the window as wide as its menu bar: the window keeps that
// width, and the picture stands in it at its own size, centred.
TEST(KeptClientSize, KeepsTheRoomBesideASinglePictureAndSnapsTheRest) {
  EXPECT_EQ(KeptClientSize({192, 144}), (ClientSize{192, 144}));
  EXPECT_EQ(KeptClientSize({192, 150}), (ClientSize{192, 150}));
  EXPECT_EQ(KeptClientSize({250, 220}), (ClientSize{320, 288})) << "half a step above rounds up as ever";
  EXPECT_EQ(KeptClientSize({330, 290}), (ClientSize{320, 288}));
  EXPECT_EQ(KeptClientSize({100, 144}), (ClientSize{160, 144}));
  EXPECT_EQ(FitPictureInWindow({192, 144}), (PictureRect{16, 0, 160, 144}));
  EXPECT_EQ(FitPictureInWindow({192, 150}), (PictureRect{16, 3, 160, 144}));
  EXPECT_EQ(FitPictureInWindow({480, 288}), (PictureRect{0, 0, 480, 288})) << "stretched to fill, as ever";
  EXPECT_EQ(FitPictureInWindow({1024, 701}), (PictureRect{0, 0, 1024, 701})) << "a maximized window";
}

TEST(FitPictureWholeTimes, KeepsEveryPixelSquareAndCentresThePicture) {
  EXPECT_EQ(FitPictureWholeTimes({480, 288}), (PictureRect{80, 0, 320, 288})) << "x3 by x2 shows x2 with bars";
  EXPECT_EQ(FitPictureWholeTimes({1920, 1080}), (PictureRect{400, 36, 1120, 1008}));
  EXPECT_EQ(FitPictureWholeTimes({320, 288}), (PictureRect{0, 0, 320, 288}));
  EXPECT_EQ(FitPictureWholeTimes({100, 100}), (PictureRect{-30, -22, 160, 144})) << "never below x1";
}

// A size the screen cannot hold is brought down to the largest that fits.
// A 1024 x 768 screen less the window's title, menu bar and status bar
// holds x4 but not x5; x1 is always offered.
TEST(ScaleFits, OffersTheScalesTheScreenHolds) {
  const ClientSize screen{1024, 690};
  EXPECT_TRUE(ScaleFits(4, screen));
  EXPECT_FALSE(ScaleFits(5, screen));
  EXPECT_FALSE(ScaleFits(6, screen));
  EXPECT_TRUE(ScaleFits(6, {1920, 1000}));
  EXPECT_FALSE(ScaleFits(2, {1000, 200})) << "too low";
  EXPECT_TRUE(ScaleFits(1, {100, 100}));
}

TEST(StartClientSize, IsTheSizeKeptSnappedWithinTheScreen) {
  const ClientSize screen{1024, 690};
  EXPECT_EQ(StartClientSize({0, 0}, screen), (ClientSize{320, 288})) << "none kept: twice the picture";
  EXPECT_EQ(StartClientSize({480, 432}, screen), (ClientSize{480, 432}));
  EXPECT_EQ(StartClientSize({192, 144}, screen), (ClientSize{192, 144})) << "the room the menu bar keeps at x1";
  EXPECT_EQ(StartClientSize({500, 440}, screen), (ClientSize{480, 432}));
  EXPECT_EQ(StartClientSize({1920, 1728}, screen), (ClientSize{960, 576})) << "a screen smaller than last time's";
}

TEST(ScaledClientSize, FollowsTheScaleWithinTheScreen) {
  EXPECT_EQ(ScaledClientSize(1, {1920, 1000}), (ClientSize{160, 144}));
  EXPECT_EQ(ScaledClientSize(6, {1920, 1000}), (ClientSize{960, 864}));
  EXPECT_EQ(ScaledClientSize(6, {1280, 700}), (ClientSize{640, 576}));
  EXPECT_EQ(ScaledClientSize(3, {100, 100}), (ClientSize{160, 144}));
}

TEST(LargestClientSize, IsMadeOfWholeStepsThatSnappingKeeps) {
  const ClientSize largest = LargestClientSize({1270, 990});
  EXPECT_EQ(largest, (ClientSize{1120, 864}));
  EXPECT_EQ(SnapClientSize({1199, 935}), largest) << "a size just under the limit snaps onto it, not past it";
  EXPECT_EQ(LargestClientSize({10, 10}), kMinClientSize);
}

}  // namespace
}  // namespace vantor
