// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up untouched: the launch countdown starts tracking by itself.
#include "Scenario.h"

#include <cstdlib>

TEST_F(Scenario, LaunchCountdownStartsTrackingByItselfWithTheFollowerAtThePointer)
{
    tevrona.writeConfig({});
    // A head that moves a little after a second and a half, as a user's head does.
    launch(video("dwell.avi"));
    const auto follower = waitForTracking();
    const double startedAfter = secondsSince(launchedAt);
    ASSERT_TRUE(follower) << "tracking never started";
    EXPECT_GE(startedAfter, 10.0);
    EXPECT_LE(startedAfter, 13.5);

    // The follower sits just above and to the right of the pointer, and stays there.
    const auto beside = [&] {
        const auto f = desktop.follower();
        const Point p = desktop.pointer();
        return f && distance({f->rect.x, f->rect.y}, {p.x + 10, p.y - 10}) <= 2;
    };
    EXPECT_TRUE(eventually(beside, 6s));
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(beside());
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_TRUE(tevrona.process().running());

    // The picture of Tevrona at work that the README shows.
    const char* shot = std::getenv("TEVRONA_E2E_SCREENSHOT");
    if (shot) {
        EXPECT_TRUE(desktop.screenshot(shot));
    }
}

// Users of Wayland desktops often export QT_QPA_PLATFORM=wayland for their other programs;
// our windows need X all the same.
TEST_F(Scenario, AToolkitPlatformSetForOtherProgramsStillGivesTheMainWindow)
{
    tevrona.writeConfig({});
    tevrona.setEnv("QT_QPA_PLATFORM", "wayland");
    launch(video("dwell.avi"));
    EXPECT_TRUE(tevrona.process().running());
}
