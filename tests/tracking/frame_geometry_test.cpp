// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangle rules of the face detector and the tracking region, on a 640×480 frame.

#include "tracking/FrameGeometry.h"

#include <gtest/gtest.h>

namespace {

// Pins the rectangle arithmetic with exact integer results. Most tests run a table of named cases
// through one function or a chain of two, and the row's name is put in the failure trace. The
// expected values fix the rounding as well as the limits: some functions truncate toward zero,
// others round halves to even, so swapping one for the other shifts a result by a pixel.
constexpr int cols = 640, rows = 480;

// The sum is truncated, not the motion: 100 − 2.2 = 97.8 gives 97, where a motion cut to −2 first
// would give 98. Only then does the clamp act: 605 + 80 passes 640, so x becomes 640 − 80 − 2 =
// 558.
TEST(FrameGeometry, DeadReckoningThenClamp)
{
    struct Case {
        const char* name;
        cv::Rect start;
        float meanDx, meanDy;
        cv::Rect expected;
    };
    const Case cases[] = {
        {"moves by the motion, truncating", {100, 100, 80, 90}, 3.7f, -2.2f, {103, 97, 80, 90}},
        {"truncates toward zero", {100, 100, 80, 90}, -0.5f, 0.9f, {99, 100, 80, 90}},
        {"motion wider than the region is refused", {100, 100, 80, 90}, 85.0f, 1.0f, {100, 100, 80, 90}},
        {"motion taller than the region is refused", {100, 100, 80, 90}, 1.0f, 95.0f, {100, 100, 80, 90}},
        {"large negative motion passes the signed test", {100, 100, 80, 90}, -200.0f, 0.0f, {2, 100, 80, 90}},
        {"past the right border ends 2 pixels inside", {600, 100, 80, 90}, 5.0f, 0.0f, {558, 100, 80, 90}},
        {"past the bottom border ends 2 pixels inside", {100, 400, 80, 90}, 0.0f, 5.0f, {100, 388, 80, 90}},
        {"before the left and top borders starts at 2", {1, 1, 80, 90}, -3.0f, -3.0f, {2, 2, 80, 90}},
        {"exactly at the right border stays", {555, 100, 80, 90}, 5.0f, 0.0f, {560, 100, 80, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keptInsideFrame(deadReckoned(c.start, c.meanDx, c.meanDy), cols, rows), c.expected);
    }
}

// The right border alone would give 640 − 639 − 2 = −1; the left border has the last word and
// makes it 2.
TEST(FrameGeometry, RegionWiderThanTheFrameStillStartsAt2)
{
    EXPECT_EQ(keptInsideFrame({10, 10, 639, 100}, cols, rows), cv::Rect(2, 10, 639, 100));
}

TEST(FrameGeometry, FeatureRegionIsMiddleOfWidthAndUpperPart)
{
    // A fifth of the width is cut from each side, and 0.65 · 150 = 97.5 truncates to 97.
    EXPECT_EQ(featureRegionOf({100, 50, 150, 150}), cv::Rect(130, 50, 90, 97));
    EXPECT_EQ(featureRegionOf({101, 50, 147, 151}), cv::Rect(130, 50, 88, 98));
}

TEST(FrameGeometry, EqualizeRegionAroundFace)
{
    struct Case {
        const char* name;
        cv::Rect face, previous, expected;
    };
    // The previous size, 11×12, is unlike any computed one, so a kept side shows. Only that side
    // is kept: for width 430 the start still moves to 50 − 86 = −36.
    const Case cases[] = {
        {"grows the face by 40 %", {100, 100, 150, 150}, {0, 0, 11, 12}, {70, 70, 210, 210}},
        {"negative start truncates toward zero", {5, 5, 101, 101}, {0, 0, 11, 12}, {-15, -15, 141, 141}},
        {"a face over two thirds of the width keeps the width", {50, 50, 430, 200}, {0, 0, 11, 12}, {-36, 10, 11, 280}},
        {"a face over two thirds of the height keeps the height",
         {50, 50, 200, 320},
         {0, 0, 11, 12},
         {10, -14, 280, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(equalizeRegionOf(c.face, c.previous, cols, rows), c.expected);
    }
}

TEST(FrameGeometry, EqualizeRegionGrowsUpLeftUntilTheEdges)
{
    cv::Rect region{20, 30, 200, 150};
    for (int pass = 0; pass < 50; ++pass)
        region = keptInsideFrame(grownEqualizeRegion(region, cols, rows), cols, rows);
    // A start of 0 stays; the clamp's 2 replaces only starts beyond the border.
    EXPECT_EQ(region, cv::Rect(0, 0, 250, 200));

    // No clamp here: the growth itself has to stop at the full frame.
    cv::Rect whole{0, 0, cols, rows};
    EXPECT_EQ(grownEqualizeRegion(whole, cols, rows), whole);
}

TEST(FrameGeometry, TrackRegionIsTwiceTheFaceRoundedToEven)
{
    struct Case {
        const char* name;
        cv::Rect face;
        cv::Rect2d expected;
    };
    // The start moves back by half the face: 200 − 50.5 = 149.5 becomes 150.
    const Case cases[] = {
        {"even sizes", {200, 150, 100, 120}, {150, 90, 200, 240}},
        {"odd width: x0 ends in .5 and goes to the even neighbour", {200, 150, 101, 120}, {150, 90, 202, 240}},
        {"odd width, the other tie", {201, 150, 99, 121}, {152, 90, 198, 242}},
        {"past the right border", {560, 150, 60, 80}, {518, 110, 120, 160}},
        {"past the bottom border", {300, 430, 60, 80}, {270, 318, 120, 160}},
        {"before the left and top borders", {10, 10, 60, 80}, {2, 2, 120, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trackRegionFor(c.face, cols, rows), c.expected);
    }
}

// Only ties go to even; 2.6 still gives the odd 3. Each rectangle field is rounded on its own.
TEST(FrameGeometry, NearestHalvesGoToEven)
{
    EXPECT_EQ(nearestEven(2.5), 2);
    EXPECT_EQ(nearestEven(3.5), 4);
    EXPECT_EQ(nearestEven(-2.5), -2);
    EXPECT_EQ(nearestEven(2.6), 3);
    EXPECT_EQ(nearestRect({1.5, 2.5, 10.5, 11.5}), cv::Rect(2, 2, 10, 12));
}

}  // namespace
