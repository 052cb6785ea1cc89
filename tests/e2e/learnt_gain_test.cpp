// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual user's belief of how far the pointer goes for a head turn.
#include "LearntGain.h"

#include <gtest/gtest.h>

namespace {

// A pointer with acceleration, as Tevrona's looks from outside: more pixels per degree the
// larger (quicker) the turn.
cv::Vec2d accelerated(cv::Vec2d turned)
{
    const double whole = cv::norm(turned);
    return {turned[0] * (6 + 3.0 * whole), turned[1] * (4 + 2.5 * whole)};
}

const cv::Vec2d turnsSeen[] = {{8, -3}, {-0.6, 0.4}, {-9, 4}, {0.3, -0.5}, {5, 5}, {-1.2, 0.8}, {-4, -6}, {0.8, 0.3}};

}  // namespace

TEST(LearntGain, AfterAFewTurnsBothTheFirstTurnAndTheCorrectionLandWhereMeant)
{
    LearntGain gain({12, 10});
    for (const cv::Vec2d& turned : turnsSeen)
        gain.learn(turned, accelerated(turned), false);
    for (const cv::Vec2d& wanted : {cv::Vec2d(600, -250), cv::Vec2d(-12, 8), cv::Vec2d(0, 40)}) {
        const cv::Vec2d landed = accelerated(gain.turnFor(wanted));
        EXPECT_NEAR(landed[0], wanted[0], 0.5) << wanted;
        EXPECT_NEAR(landed[1], wanted[1], 0.5) << wanted;
    }
}

TEST(LearntGain, TurnsOfOneSizeTeachOneGain)
{
    LearntGain gain({12, 10});
    for (int k = 0; k < 5; ++k)
        gain.learn({k % 2 ? 4.0 : -4.0, 0}, {k % 2 ? 100.0 : -100.0, 0}, false);
    EXPECT_NEAR(gain.perDegree(4)[0], 25, 1e-9);
    EXPECT_NEAR(gain.perDegree(0.5)[0], 25, 1e-9);
    EXPECT_EQ(gain.perDegree(4)[1], 10) << "an axis not turned keeps its guess";
}

TEST(LearntGain, AnEdgeThatCutATurnShortTeachesOnlyAHigherGain)
{
    LearntGain gain({12, 10});
    gain.learn({10, 0}, {30, 0}, true);
    EXPECT_EQ(gain.perDegree(10)[0], 12) << "stopped by the edge, the pointer tells only a lower bound";
    gain.learn({10, 0}, {300, 0}, true);
    EXPECT_EQ(gain.perDegree(10)[0], 30);
}
