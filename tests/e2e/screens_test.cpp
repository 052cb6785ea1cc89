// SPDX-License-Identifier: GPL-3.0-or-later
// The screens a hands-free user meets besides the toolbar, under a window manager: the first
// start's welcome, the camera that stops, and the guide without a browser. None holds the
// pointer or the toolbar, and each is closed by pointing alone.
#include "Scenario.h"

namespace {
class ScreensScenario : public Scenario {
protected:
    ScreensScenario() { startWindowManager(); }

    bool inside(const Rect& outer, const Rect& inner) const
    {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
               && inner.y + inner.height <= outer.y + outer.height;
    }
};
}  // namespace

// No config.xml: a welcome, above the main window, while the toolbar stays usable.
TEST_F(ScreensScenario, FirstStartWelcomesAndLeavesTheToolbarInReach)
{
    launch(video("still.avi"), false);
    const auto box = desktop.waitUntilPlaced("Tevrona", 15s, "DIALOG");
    ASSERT_TRUE(box) << "no welcome";
    const auto main = desktop.waitForWindow("Tevrona", 15s, "NORMAL");
    ASSERT_TRUE(main);
    mainWindow = *main;
    EXPECT_TRUE(eventually([&] { return stackedAbove(box->id, main->id); }, 5s)) << "the welcome is under the window";
    EXPECT_TRUE(inside(desktop.screen(), box->frame));

    // The box holds nothing: the toolbar answers (the preview hides) while it is up.
    const int fullHeight = main->rect.height;
    clickToolbar("H");
    EXPECT_TRUE(eventually([&] { return desktop.window("Tevrona", "NORMAL")->rect.height < fullHeight; }, 10s))
        << "the toolbar did not answer while the welcome was up";
    EXPECT_TRUE(desktop.window("Tevrona", "DIALOG"));
    screenshot("welcome.png");
    EXPECT_EQ(tevrona.answerMessage(desktop, 5s).value_or("").rfind("Welcome to Tevrona", 0), 0u);
}

// The frames stop with the preview hidden: the line under the toolbar says so, no box.
TEST_F(ScreensScenario, CameraThatStopsIsToldUnderTheCollapsedToolbar)
{
    tevrona.writeConfig({{"showVideoFlag", "0"}});
    launch(liveCamera(video("short.avi")));
    ASSERT_TRUE(eventually([&] { return tevrona.printed(cameraLostText) == 1; }, 60s)) << tevrona.output();
    screenshot("camera-lost.png");
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_FALSE(desktop.window("Tevrona", "DIALOG"));
    EXPECT_TRUE(tevrona.process().running());
}

// No browser on the machine (no xdg-open on the program's path): the globe opens the guide
// in a window of Tevrona's, whole on the screen, and its Close button closes it.
TEST_F(ScreensScenario, GuideWithoutABrowserOpensInsideTevronaAndClosesByPointing)
{
    const std::filesystem::path empty = tevrona.scratch() / "no-programs";
    std::filesystem::create_directories(empty);
    tevrona.setEnv("PATH", empty.string());
    tevrona.writeConfig({});
    launch(video("still.avi"));
    clickToolbar("Cr");
    const auto guide = desktop.waitUntilPlaced("Tevrona", 10s, "DIALOG");
    ASSERT_TRUE(guide) << "the guide did not open: " << tevrona.output();
    EXPECT_TRUE(inside(desktop.screen(), guide->frame));

    // Close sits at the lower right corner, 44 pixels high.
    const Point close{guide->rect.x + guide->rect.width - 70, guide->rect.y + guide->rect.height - 33};
    desktop.physicalMoveTo(close);
    ASSERT_TRUE(eventually([&] { return desktop.pointer() == close; }, 2s));
    screenshot("user-guide-window.png");
    desktop.physicalClick(1);
    EXPECT_TRUE(eventually([&] { return !desktop.window("Tevrona", "DIALOG"); }, 5s)) << "Close did not close it";
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_TRUE(tevrona.process().running());
}
