// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop that cannot report mouse use (an X server without XInput 2.2) or drops injected
// clicks (one without XTEST): the user is told at Start, and the head still moves the pointer.
// A desktop that never shows the mouse (Wayland) is not told at Start.
#include "MainWindowFixture.h"

#include <sstream>

namespace {
class NoMouseObserver : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Still for the first half second, then 60 pixels to the right.
        std::istringstream motion("width 220\n0 0 0 1 0 0 1\n0.5 0 0 1 0 0 1\n1.5 60 0 1 0 0 1\n");
        frameCount = writeSimulatedRun(facesim::parseScript(motion));
        platform.observerAvailable = false;
        start();
        platform.messages.clear();
        window->cameraSource = simulatedCamera();
    }

    int frameCount = 0;
};
}  // namespace

TEST_F(NoMouseObserver, StartSaysSoAndTheHeadStillMovesThePointer)
{
    const ScreenPoint before = platform.pointerPosition();
    window->OnStartStop();  // runs until the frames run out
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("XInput 2.2"), std::string::npos) << platform.messages[0];
    EXPECT_GE(platform.previewFrames, frameCount - 1);
    EXPECT_GT(tracker->pointerTarget.load().x, before.x + 20) << "the pointer target followed the head";

    window->OnExit();
    window->joinWorkers();
}

TEST_F(NoMouseObserver, WithoutInjectionStartSaysClicksCannotBeMade)
{
    platform.observerAvailable = true;
    platform.injectionAvailable = false;
    window->OnStartStop();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Clicks cannot be made (no XTEST", 0), 0u) << platform.messages[0];

    window->OnExit();
    window->joinWorkers();
}

// On Wayland no pause for the hand can work, and the options window says so instead of
// offering its slider: Start does not report it as a fault of this desktop.
TEST_F(NoMouseObserver, WhereNoDesktopShowsTheMouseStartSaysNothing)
{
    platform.observerAvailable = true;
    platform.mouseWatchable = false;
    window->OnStartStop();
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
    EXPECT_FALSE(platform.observer);

    window->OnExit();
    window->joinWorkers();
}
