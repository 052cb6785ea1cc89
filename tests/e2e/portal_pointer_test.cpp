// SPDX-License-Identifier: GPL-3.0-or-later
// Tevrona on GNOME's and KDE's Wayland: headless mutter, and headless KWin, with the desktop
// portals, Tevrona's windows on their Xwayland, the pointer moved through the RemoteDesktop
// portal into a native Wayland window of ours. GNOME's consent dialog is answered at the
// desktop's keyboard, as its user would.
#include "KWin.h"
#include "Mutter.h"
#include "Scenario.h"
#include "WaylandTarget.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <iostream>

namespace {
int count(const std::vector<WaylandPointerEvent>& events, const std::string& kind, int button)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const WaylandPointerEvent& e) {
        return e.kind == kind && e.button == button;
    }));
}

std::string describe(const std::vector<WaylandPointerEvent>& events)
{
    std::string text;
    for (const auto& e : events)
        text += " " + e.kind
                + (e.kind == "press" || e.kind == "release" ? " " + std::to_string(e.button)
                                                            : " " + std::to_string(e.x) + "," + std::to_string(e.y));
    return text;
}

// The dialog of xdg-desktop-portal-gnome 43, "Remote desktop": its "Share" stays off until
// "Allow remote interaction" is switched on; the focus starts on that row.
const std::vector<std::string> allowKeys = {"space", "Alt+s"};
const std::vector<std::string> cancelKeys = {"Escape"};
}  // namespace

class PortalScenario : public Scenario {
protected:
    void TearDown() override
    {
        Scenario::TearDown();
        if (HasFailure())
            std::cerr << mutter.output() << "--- tevrona:\n" << tevrona.output() << "---\n";
    }

    // Starts Tevrona in the session, and answers the portal's dialog with these keys.
    void startAndAnswer(const std::string& camera, const std::vector<std::string>& keys,
                        std::optional<std::pair<int, int>> pointer = std::nullopt)
    {
        mutter.answerWindow("Remote desktop", keys, pointer);
        tevrona.joinSession(mutter);
        tevrona.start({"--camera", camera});
        ASSERT_TRUE(mutter.answered(60s)) << "the dialog was not answered";
    }

    Mutter mutter;
};

struct PortalClickCase {
    const char* name;
    const char* video;
    std::map<std::string, std::string> settings;
    int headMovesRight;  // at least this far, in pixels, before the click
};

void PrintTo(const PortalClickCase& c, std::ostream* out) { *out << c.name; }

class PortalClick : public PortalScenario, public ::testing::WithParamInterface<PortalClickCase> {};

TEST_P(PortalClick, AllowedOnceTheHeadMovesThePointerIntoANativeWindowAndClicksThere)
{
    tevrona.writeConfig(GetParam().settings);
    // The whole screen; mutter places our windows and the portal's dialog in its middle.
    WaylandTarget target(mutter, true);
    // The user left the mouse at the lower left, clear of them.
    ASSERT_NO_FATAL_FAILURE(startAndAnswer(liveCamera(video(GetParam().video)), allowKeys, std::pair{160, 680}));
    ASSERT_TRUE(eventually([&] { return !target.events().empty(); }, 10s)) << "the pointer was not put there";

    ASSERT_TRUE(eventually([&] { return count(target.events(), "release", BTN_LEFT) > 0; }, 40s))
        << "no click reached the Wayland window; it saw:" << describe(target.events());
    const auto events = target.events();
    EXPECT_EQ(count(events, "press", BTN_LEFT), count(events, "release", BTN_LEFT));
    EXPECT_EQ(count(events, "press", BTN_RIGHT), 0);
    // The window spans the screen: its coordinates are the screen's. The click came where the
    // head's steps, taken from where the user left the pointer, had brought it.
    const auto press = std::find_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.kind == "press" && e.button == BTN_LEFT; });
    const auto rest = std::find_if(std::make_reverse_iterator(press), events.rend(),
                                   [](const auto& e) { return e.kind == "enter" || e.kind == "motion"; });
    ASSERT_NE(rest, events.rend());
    EXPECT_GE(rest->x, 160 + GetParam().headMovesRight) << describe(events);
    EXPECT_NEAR(rest->y, 680, 40) << describe(events);
    EXPECT_TRUE(tevrona.process().running()) << tevrona.output();
    EXPECT_TRUE(tevrona.messages().empty()) << tevrona.messages().front();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, PortalClick,
    ::testing::Values(
        PortalClickCase{
            "Dwell", "dwell.avi", {{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}}, 20},
        PortalClickCase{
            "Smile",
            "smile-good.avi",
            {{"detectDwellFlag", "0"}, {"detectSmileGeoFlag", "1"}, {"detectSmileAIFlag", "0"}, {"mouseClick", "0"}},
            0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PortalScenario, CancelledTheUserIsToldAndNothingIsTrackedOrChanged)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}});
    const std::string settings = tevrona.configText();
    WaylandTarget target(mutter, true);
    ASSERT_NO_FATAL_FAILURE(startAndAnswer(liveCamera(video("dwell.avi")), cancelKeys));

    ASSERT_TRUE(eventually([&] { return !tevrona.messages().empty(); }, 30s)) << "no message";
    EXPECT_NE(tevrona.messages().front().find("cancelled or denied"), std::string::npos) << tevrona.messages().front();
    // The message waits to be read; meanwhile nothing moves and the settings stay as they were.
    EXPECT_TRUE(tevrona.process().running());
    const auto events = target.events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "motion"; }), 0);
    EXPECT_EQ(count(events, "press", BTN_LEFT), 0);
    EXPECT_EQ(tevrona.configText(), settings);
}

// KDE Plasma 5.27's portal asks nothing of a program outside a sandbox: it lets it drive the
// pointer at once and shows a notification that it does. So no one answers a dialog here.
class KdePortalScenario : public Scenario {
protected:
    void TearDown() override
    {
        Scenario::TearDown();
        if (HasFailure())
            std::cerr << kwin.output() << "--- tevrona:\n" << tevrona.output() << "---\n";
    }

    KWin kwin;
};

TEST_F(KdePortalScenario, TheHeadMovesThePointerIntoANativeWindowAndADwellClicksThere)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}});
    WaylandTarget target(kwin, true);  // the whole screen
    tevrona.joinSession(kwin);
    tevrona.start({"--camera", liveCamera(video("dwell.avi"))});

    ASSERT_TRUE(eventually([&] { return count(target.events(), "release", BTN_LEFT) > 0; }, 40s))
        << "no click reached the Wayland window; it saw:" << describe(target.events());
    const auto events = target.events();
    EXPECT_EQ(count(events, "press", BTN_LEFT), count(events, "release", BTN_LEFT));
    EXPECT_EQ(count(events, "press", BTN_RIGHT), 0);
    // The head moved the pointer to the right, within the window, before the click.
    const auto press = std::find_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.kind == "press" && e.button == BTN_LEFT; });
    std::vector<int> xs;
    for (auto e = events.begin(); e != press; ++e)
        if (e->kind == "enter" || e->kind == "motion")
            xs.push_back(e->x);
    ASSERT_FALSE(xs.empty()) << describe(events);
    EXPECT_GE(*std::max_element(xs.begin(), xs.end()) - xs.front(), 20) << describe(events);
    // KWin does not accelerate the portal's relative steps: the pointer is where Tevrona put
    // it, so the follower, placed from Tevrona's own position, sits just above and to the
    // right of where the window (at the screen's origin) saw the pointer.
    const auto last = std::find_if(events.rbegin(), events.rend(),
                                   [](const auto& e) { return e.kind == "enter" || e.kind == "motion"; });
    const auto follower = Desktop(kwin.xDisplay()).follower();
    ASSERT_TRUE(follower);
    EXPECT_LE(distance({follower->rect.x, follower->rect.y}, {last->x + 10, last->y - 10}), 2)
        << "follower at " << follower->rect.x << "," << follower->rect.y << ", pointer at " << last->x << "," << last->y
        << ";" << describe(events);
    EXPECT_TRUE(tevrona.process().running()) << tevrona.output();
    EXPECT_TRUE(tevrona.messages().empty()) << tevrona.messages().front();
}
