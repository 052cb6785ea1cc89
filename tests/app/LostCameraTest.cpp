// SPDX-License-Identifier: GPL-3.0-or-later
// A whole tracking run on the real engine, fed by simulated face frames through the
// --camera source: the run ends when the frames run out, and a later Start resumes it.
#include "MainWindowFixture.h"

namespace {
class LostCamera : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        writeSimulatedRun(facesim::builtInScript("still:1"), frameCount);
        start();
        platform.messages.clear();
        window->cameraSource = simulatedCamera();
    }

    static constexpr int frameCount = 12;
};
}  // namespace

TEST_F(LostCamera, StartAfterTheFramesRanOutResumesWithTheRunningWorkers)
{
    window->OnStartStop();  // the run: returns when the frames run out
    EXPECT_EQ(platform.messages, std::vector<std::string>{"No captured frame"});
    EXPECT_FALSE(window->firstStartPending);
    EXPECT_FALSE(window->trackingRunning());
    EXPECT_TRUE(tracker->previewCreated);
    EXPECT_FLOAT_EQ(window->previewAspect, 640.0f / 480.0f);
    EXPECT_GE(platform.previewFrames, frameCount - 1);
    EXPECT_FALSE(tracker->stopped);
    // The user gets the pointer back: the cursor mover leaves it alone, no follower.
    EXPECT_TRUE(tracker->pausedByMouse);
    EXPECT_FALSE(platform.followerVisible);
    EXPECT_FALSE(tracker->camera.isOpened());
    EXPECT_FALSE(platform.observer);
    // No frozen picture under a Pause image: Start/Stop offers to start, the logo shows.
    EXPECT_EQ(image(ToolbarButton::StartStop), ButtonImage::Play);
    EXPECT_EQ(window->previewBox()->view(), nullptr);

    window->OnStartStop();  // opens the source again and runs until it ends again
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_GE(platform.previewFrames, 2 * (frameCount - 1));
    EXPECT_FALSE(tracker->stopped);
    EXPECT_EQ(image(ToolbarButton::StartStop), ButtonImage::Play);
    EXPECT_EQ(window->previewBox()->view(), nullptr);

    window->OnExit();
    window->joinWorkers();
    EXPECT_FALSE(tracker->engineAlive);
}
