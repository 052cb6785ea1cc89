// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own mouse takes over: head control pauses for pauseTime, the pointer stays
// where the hand left it, and the head then moves it on from there without a jump.
#include "Scenario.h"

#include <algorithm>

TEST_F(Scenario, PhysicalMousePausesHeadControlAndTheHeadResumesFromThere)
{
    tevrona.writeConfig({{"pauseTime", "3."}, {"detectSmileGeoFlag", "0"}});
    launch(video("pause.avi"));
    ASSERT_TRUE(waitForTracking());

    // The swinging head moves the pointer.
    const Point first = desktop.pointer();
    ASSERT_TRUE(eventually([&] { return distance(desktop.pointer(), first) >= 20; }, 10s))
        << "the head does not move the pointer";

    // The hand moves the mouse elsewhere.
    const Rect screen = desktop.screen();
    const Point hand{screen.width / 5, screen.height * 4 / 5};
    auto movedAt = std::chrono::steady_clock::now();
    for (int step = 5; step >= 0; --step) {  // a short stroke, as a hand makes
        std::this_thread::sleep_for(30ms);
        desktop.physicalMoveTo({hand.x - 10 * step, hand.y});
        movedAt = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(eventually([&] { return !desktop.follower(); }, 1s)) << "the follower stays during the pause";

    // It stays there for the pause.
    const auto during = samplePointer(2600ms);
    for (const PointerSample& s : during)
        ASSERT_EQ(s.at, hand) << "the pointer moved " << s.seconds << " s into the pause";

    // Then the head moves it again, from where the hand left it.
    const double afterStart = secondsSince(movedAt);
    const auto after = samplePointer(4s);
    const auto moved = std::find_if(after.begin(), after.end(), [&](const auto& s) { return !(s.at == hand); });
    ASSERT_NE(moved, after.end()) << "head control did not resume";
    EXPECT_GE(afterStart + moved->seconds, 2.9) << "the pause was shorter than pauseTime";
    for (auto s = moved; s != after.end(); ++s)
        ASSERT_LE(distance(s->at, (s == moved ? hand : (s - 1)->at)), 40) << "the pointer jumped";
    EXPECT_TRUE(desktop.follower());
}
