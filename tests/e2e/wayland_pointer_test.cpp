// SPDX-License-Identifier: GPL-3.0-or-later
// Tevrona on a Wayland desktop: headless sway, Tevrona's windows on its Xwayland, the pointer
// moved through the compositor's virtual pointer into a native Wayland window of ours.
#include "Scenario.h"
#include "Sway.h"
#include "WaylandTarget.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {
int count(const std::vector<WaylandPointerEvent>& events, const std::string& kind, int button)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const WaylandPointerEvent& e) {
        return e.kind == kind && e.button == button;
    }));
}
}  // namespace

class WaylandScenario : public Scenario {
protected:
    void TearDown() override
    {
        Scenario::TearDown();
        if (HasFailure())
            std::cerr << "--- sway's output:\n" << sway.output() << "---\n";
    }

    Sway sway;
};

struct WaylandClickCase {
    const char* name;
    std::map<std::string, std::string> config;
    const char* video;  // a move to the right, then the click's trigger
};

void PrintTo(const WaylandClickCase& c, std::ostream* out) { *out << c.name; }

class WaylandClick : public WaylandScenario, public ::testing::WithParamInterface<WaylandClickCase> {};

TEST_P(WaylandClick, TheHeadMovesThePointerIntoANativeWindowAndTheClickLandsThere)
{
    tevrona.writeConfig(GetParam().config);
    WaylandTarget target(sway);  // the right half of the screen
    tevrona.joinSession(sway);
    tevrona.start({"--camera", liveCamera(video(GetParam().video))});

    // Tevrona starts with the pointer in the middle, on the target's left edge; the head's
    // move to the right takes it in.
    const auto entered = [&] {
        const auto events = target.events();
        return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.kind == "enter"; });
    };
    ASSERT_TRUE(eventually(entered, 30s)) << "the pointer never entered the Wayland window";

    ASSERT_TRUE(eventually([&] { return count(target.events(), "release", BTN_LEFT) > 0; }, 30s))
        << "no click reached the Wayland window";
    const auto events = target.events();
    EXPECT_EQ(count(events, "press", BTN_LEFT), count(events, "release", BTN_LEFT));
    EXPECT_EQ(count(events, "press", BTN_RIGHT), 0);
    // The click came where the pointer had come to rest, well inside the window.
    const auto last = std::find_if(events.rbegin(), events.rend(),
                                   [](const auto& e) { return e.kind == "enter" || e.kind == "motion"; });
    ASSERT_NE(last, events.rend());
    EXPECT_GT(last->x, 20) << "the head's move did not carry the pointer into the window";
    // The follower window, one of Tevrona's X windows on Xwayland, sits just above and to the
    // right of the pointer.
    const auto follower = Desktop(sway.xDisplay()).follower();
    ASSERT_TRUE(follower);
    const Point pointer{640 + last->x, last->y};
    EXPECT_LE(distance({follower->rect.x, follower->rect.y}, {pointer.x + 10, pointer.y - 10}), 2)
        << "follower at " << follower->rect.x << "," << follower->rect.y << ", pointer at " << pointer.x << ","
        << pointer.y;
    EXPECT_TRUE(tevrona.process().running()) << tevrona.output();
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, WaylandClick,
    ::testing::Values(
        WaylandClickCase{
            "Dwell", {{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}}, "dwell.avi"},
        WaylandClickCase{
            "Smile",
            {{"detectDwellFlag", "0"}, {"detectSmileGeoFlag", "1"}, {"detectSmileAIFlag", "0"}, {"mouseClick", "0"}},
            "move-smile.avi"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A step within one frame lands the pointer where the follower window was a moment before.
// The follower, on Xwayland, then holds the pointer (the window sees it leave) until the
// pointer moves again; the dwell click at rest must still reach the window under it.
TEST_F(WaylandScenario, AClickAfterAStepOntoTheFollowersLastPlaceReachesTheWindowUnderThePointer)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}});
    WaylandTarget target(sway);  // the right half of the screen
    tevrona.joinSession(sway);
    tevrona.start({"--camera", liveCamera(video("jump.avi"))});

    // Presses before the step are dwell clicks in the middle, where tevrona starts.
    const auto afterLeave = [&](const std::string& kind) {
        const auto events = target.events();
        const auto leave = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "leave"; });
        return leave != events.end() && std::any_of(leave, events.end(), [&](const auto& e) {
                   return e.kind == kind && e.button == BTN_LEFT;
               });
    };
    const auto left = [&] {
        const auto events = target.events();
        return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.kind == "leave"; });
    };
    ASSERT_TRUE(eventually(left, 30s)) << "the step did not land the pointer on the follower's place";
    ASSERT_TRUE(eventually([&] { return afterLeave("release"); }, 40s))
        << "no click reached the window after the step onto the follower's place";
    EXPECT_TRUE(afterLeave("press"));
}
