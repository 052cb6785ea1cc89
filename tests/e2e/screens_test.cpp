// SPDX-License-Identifier: GPL-3.0-or-later
// The screens a hands-free user meets besides the toolbar, under a window manager: the first
// start's welcome, the camera that stops, and the guide without a browser. None holds the
// pointer or the toolbar, and each is closed by pointing alone.
#include "Scenario.h"

#include <algorithm>

namespace {
class ScreensScenario : public Scenario {
protected:
    ScreensScenario() { startWindowManager(); }
};

// The smallest screens Tevrona is made for, 1024 x 600, and a yet smaller one.
class SmallestScreensScenario : public Scenario, public testing::WithParamInterface<const char*> {
protected:
    SmallestScreensScenario() : Scenario(ScreenGeometry{GetParam()}) { startWindowManager(); }
};

bool inside(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
           && inner.y + inner.height <= outer.y + outer.height;
}

// No browser: the guide opens in a window of Tevrona's.
void withoutBrowser(Tevrona& tevrona)
{
    const std::filesystem::path empty = tevrona.scratch() / "no-programs";
    std::filesystem::create_directories(empty);
    tevrona.setEnv("PATH", empty.string());
}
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

// Our dialogs ask the window manager for a close button alone, but openbox gives every dialog
// a minimise button all the same (and a greyed maximise beside it): a dialog minimised comes
// back, since without a taskbar only a hand could bring it back.
TEST_F(ScreensScenario, DialogsOfferCloseAloneAndComeBackWhenMinimised)
{
    withoutBrowser(tevrona);
    launch(video("still.avi"), false);
    const auto box = desktop.waitUntilPlaced("Tevrona", 15s, "DIALOG");
    ASSERT_TRUE(box) << "no welcome";
    // _MOTIF_WM_HINTS: flags, functions, decorations; bits of minimise and maximise.
    const std::vector<unsigned long> hints = desktop.numbers(box->id, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u);
    EXPECT_EQ(hints[0] & 3u, 3u) << "functions and decorations not both given";
    EXPECT_EQ(hints[1] & (8u | 16u), 0u) << "functions";
    EXPECT_EQ(hints[2] & (32u | 64u), 0u) << "decorations";
    const std::vector<std::string> actions = desktop.allowedActions(box->id);
    const auto allowed = [&](const char* action) { return std::ranges::count(actions, action) > 0; };
    EXPECT_TRUE(allowed("CLOSE"));
    EXPECT_FALSE(allowed("MAXIMIZE_HORZ") || allowed("MAXIMIZE_VERT") || allowed("RESIZE"));

    // Back, and there for a whole second: long after the window manager took the request.
    const auto comesBack = [&](Window window, const std::string& title, const std::string& type) {
        desktop.minimize(window);
        std::optional<std::chrono::steady_clock::time_point> shownSince;
        return eventually(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                const std::vector<unsigned long> state = desktop.numbers(window, "WM_STATE");
                // The window manager minimises the main window with a dialog of its: it comes back too.
                const bool shown = desktop.window(title, type) && !state.empty() && state[0] == 1  // NormalState
                                   && desktop.window("Tevrona", "NORMAL");
                if (!shown)
                    shownSince.reset();
                else if (!shownSince)
                    shownSince = now;
                return shown && now - *shownSince >= 1s;
            },
            10s);
    };
    EXPECT_TRUE(comesBack(box->id, "Tevrona", "DIALOG")) << "the minimised welcome stayed away";
    desktop.closeWindow(box->id);
    ASSERT_TRUE(eventually([&] { return !desktop.window("Tevrona", "DIALOG"); }, 5s));

    clickToolbar("Cr");
    const auto guide = desktop.waitUntilPlaced("Tevrona", 10s, "DIALOG");
    ASSERT_TRUE(guide) << "the guide did not open";
    EXPECT_TRUE(comesBack(guide->id, "Tevrona", "DIALOG")) << "the minimised guide stayed away";
    desktop.closeWindow(guide->id);  // it lies over the toolbar
    ASSERT_TRUE(eventually([&] { return !desktop.window("Tevrona", "DIALOG"); }, 5s));

    clickToolbar("O");
    const auto options = desktop.waitUntilPlaced("Options", 10s);
    ASSERT_TRUE(options) << "no options window";
    EXPECT_TRUE(comesBack(options->id, "Options", "")) << "the minimised options window stayed away";
    EXPECT_TRUE(tevrona.process().running());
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

// A first start before the camera is plugged in: Tevrona asks for it, says under the toolbar
// that it keeps trying, and starts tracking by itself once the camera is there.
TEST_F(ScreensScenario, FirstStartWithoutCameraTracksOnceItComes)
{
    tevrona.writeConfig({});
    const std::filesystem::path camera = tevrona.scratch() / "plugged-in-later.avi";
    launch(camera.string());
    // After the countdown.
    EXPECT_EQ(tevrona.answerMessage(desktop, 30s), "Please connect your webcam");
    ASSERT_TRUE(eventually([&] { return tevrona.printed(cameraLostText) == 1; }, 10s)) << tevrona.output();
    screenshot("no-camera.png");

    const std::filesystem::path partial = tevrona.scratch() / "copying.avi";
    std::filesystem::copy_file(video("still.avi"), partial);
    std::filesystem::rename(partial, camera);
    EXPECT_TRUE(waitForTracking(30s)) << tevrona.output();
    EXPECT_EQ(tevrona.printed(cameraBackText), 1);
    EXPECT_EQ(tevrona.messages().size(), 1u);
}

// No browser on the machine (no xdg-open on the program's path): the globe opens the guide
// in a window of Tevrona's, whole on the screen, and its Close button closes it.
TEST_F(ScreensScenario, GuideWithoutABrowserOpensInsideTevronaAndClosesByPointing)
{
    withoutBrowser(tevrona);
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

// Every window opens whole on the screen, with its buttons: the main window with its whole
// toolbar (buttons of 44 pixels at the least), the welcome, the guide and the options window.
TEST_P(SmallestScreensScenario, EveryWindowFitsWithItsButtons)
{
    withoutBrowser(tevrona);
    launch(video("still.avi"), false);
    const Rect screen = desktop.screen();
    const auto welcome = desktop.waitUntilPlaced("Tevrona", 15s, "DIALOG");
    ASSERT_TRUE(welcome) << "no welcome";
    EXPECT_TRUE(inside(screen, welcome->frame));
    const auto main = desktop.waitUntilPlaced("Tevrona", 15s, "NORMAL");
    ASSERT_TRUE(main);
    mainWindow = *main;
    EXPECT_TRUE(inside(screen, main->frame)) << main->frame.x << "," << main->frame.y << " " << main->frame.width;
    EXPECT_GE(main->rect.width * 30 / 423, 44) << "toolbar buttons too small to point at";
    ASSERT_TRUE(tevrona.answerMessage(desktop, 5s));

    clickToolbar("Cr");
    const auto guide = desktop.waitUntilPlaced("Tevrona", 10s, "DIALOG");
    ASSERT_TRUE(guide) << "the guide did not open";
    EXPECT_TRUE(inside(screen, guide->frame));
    desktop.closeWindow(guide->id);
    ASSERT_TRUE(eventually([&] { return !desktop.window("Tevrona", "DIALOG"); }, 5s));

    clickToolbar("O");
    const auto options = desktop.waitUntilPlaced("Options", 10s);
    ASSERT_TRUE(options) << "no options window";
    EXPECT_TRUE(inside(screen, options->frame));
    const auto mainNow = desktop.window("Tevrona", "NORMAL");
    ASSERT_TRUE(mainNow);
    EXPECT_TRUE(inside(screen, mainNow->frame));
    const std::string size = GetParam();
    screenshot("main-window-on-" + size.substr(0, size.rfind('x')) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallestScreensScenario, testing::Values("1024x600x24", "640x480x24"));
