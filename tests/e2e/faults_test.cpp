// SPDX-License-Identifier: GPL-3.0-or-later
// Faults the user must act on: each is told in a message box, and the program goes on. A
// camera that stops is not one of them: Tevrona tells it under the toolbar and tries again.
#include "Scenario.h"

TEST_F(Scenario, MissingCameraAsksForAWebcam)
{
    tevrona.writeConfig({});
    launch("/dev/video-that-is-not-there");
    EXPECT_EQ(tevrona.answerMessage(desktop, 90s), "Please connect your webcam");
    EXPECT_FALSE(desktop.follower());
    EXPECT_TRUE(tevrona.process().running());
}

// The demo is such a video: it plays over and over, with no box that needs a hand.
TEST_F(Scenario, VideoThatEndsIsToldAndPlaysAgainByItself)
{
    tevrona.writeConfig({});
    launch(video("short.avi"));
    ASSERT_TRUE(waitForTracking());
    EXPECT_TRUE(eventually([&] { return tevrona.printed(cameraBackText) >= 2; }, 60s)) << tevrona.output();
    EXPECT_GE(tevrona.printed(cameraLostText), 2);
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_FALSE(desktop.window("Tevrona", "DIALOG"));
    EXPECT_TRUE(tevrona.process().running());
}

TEST_F(Scenario, MissingLandmarkModelIsReportedAndStartRefused)
{
    tevrona.removeFile("lbfmodel.yaml");
    tevrona.writeConfig({});
    launch(video("still.avi"), false);
    EXPECT_EQ(tevrona.answerMessage(desktop, 15s), "Please, add lbfmodel.yaml to " + tevrona.binFolder().string()
                                                       + "/\nThe file there is missing or damaged.");
    // The countdown still runs out, and its Start refuses to track.
    EXPECT_EQ(tevrona.answerMessage(desktop, 20s), "Please add the required files to the folder");
    EXPECT_FALSE(desktop.follower());
    EXPECT_TRUE(tevrona.process().running());
}

// An X server without XTEST drops every injected click: the first Start says so, and the
// head still moves the pointer.
class NoXTestScenario : public Scenario {
protected:
    NoXTestScenario() : Scenario(ScreenGeometry{"1280x800x24", {"-extension", "XTEST"}}) {}
};

TEST_F(NoXTestScenario, StartSaysClicksCannotBeMade)
{
    tevrona.writeConfig({});
    launch(video("still.avi"));
    ASSERT_TRUE(waitForTracking()) << "the countdown did not start tracking";
    const auto said = [&] {
        const auto shown = tevrona.messages();
        return shown.size() == 1 && shown[0].starts_with("Clicks cannot be made (no XTEST");
    };
    EXPECT_TRUE(eventually(said, 5s)) << testing::PrintToString(tevrona.messages());
    EXPECT_TRUE(desktop.waitForWindow("Tevrona", 5s, "DIALOG"));
    EXPECT_TRUE(tevrona.process().running());
}
