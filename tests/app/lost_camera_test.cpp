// SPDX-License-Identifier: GPL-3.0-or-later
// A whole tracking run on the real engine, fed by simulated face frames through the
// --camera source: when the frames stop, the window says so, hands the pointer to the user
// and opens the source again by itself, each try later than the one before, until it gives
// frames; then the run goes on. No box waits for a hand.
#include "MainWindowFixture.h"

#include <QLabel>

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

    void expectLost()
    {
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
        EXPECT_FALSE(window->trackingRunning());
        EXPECT_EQ(window->statusLine()->text().toStdString(),
                  "The camera gives no pictures. Tevrona tries again by itself.");
        // The user has the pointer; the follower shows that no face is seen.
        EXPECT_TRUE(tracker->pausedByMouse);
        EXPECT_TRUE(platform.followerVisible);
        EXPECT_EQ(mouse->progressState, static_cast<int>(ProgressState::NoFace));
        EXPECT_FALSE(tracker->camera.isOpened());
        EXPECT_FALSE(platform.observer);
        EXPECT_EQ(window->previewBox()->view(), nullptr);
    }

    static constexpr int frameCount = 12;
};
}  // namespace

TEST_F(LostCamera, TheSourceIsOpenedAgainByItselfAndTheRunGoesOn)
{
    window->OnStartStop();  // the run: returns when the frames run out
    expectLost();
    EXPECT_FALSE(window->firstStartPending);
    EXPECT_GE(platform.previewFrames, frameCount - 1);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CameraRetry), 250) << "a video that ended plays again at once";

    // The user had switched clicking off: it stays off when the frames come back.
    tracker->stopped = true;
    window->OnTimer(MainWindowTimer::CameraRetry);  // opens the source again and runs to its end again
    EXPECT_GE(platform.previewFrames, 2 * (frameCount - 1));
    EXPECT_TRUE(tracker->stopped);
    expectLost();

    window->OnExit();
    window->joinWorkers();
    EXPECT_FALSE(tracker->engineAlive);
}

TEST_F(LostCamera, EachFailedTryWaitsLongerAndStartTriesAtOnce)
{
    window->OnStartStop();
    const std::string source = *window->cameraSource;
    window->cameraSource = (folder / "unplugged").string();
    for (const int next : {500, 1000, 2000, 4000, 8000, 8000}) {
        window->OnTimer(MainWindowTimer::CameraRetry);
        EXPECT_EQ(window->timerPeriod(MainWindowTimer::CameraRetry), next);
        expectLost();
    }
    const int frames = platform.previewFrames;
    window->cameraSource = source;
    window->OnStartStop();  // a press by hand: the camera is tried now
    EXPECT_GE(platform.previewFrames, frames + frameCount - 1);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CameraRetry), 250) << "lost anew: the waits start over";

    window->OnExit();
    window->joinWorkers();
}

// A first Start with no camera asks for one, and then looks for it by itself like a lost one:
// the camera plugged in later starts the run with no hand on Start.
TEST_F(LostCamera, FirstStartWithoutCameraLooksForItByItself)
{
    const std::string source = *window->cameraSource;
    window->cameraSource = (folder / "unplugged").string();
    window->OnStartStop();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please connect your webcam"});
    EXPECT_EQ(window->statusLine()->text().toStdString(),
              "The camera gives no pictures. Tevrona tries again by itself.");
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CameraRetry), 250);
    window->OnTimer(MainWindowTimer::CameraRetry);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CameraRetry), 500);
    EXPECT_TRUE(window->firstStartPending);

    window->cameraSource = source;
    window->OnTimer(MainWindowTimer::CameraRetry);  // the first Start goes on, and runs to the frames' end
    EXPECT_FALSE(window->firstStartPending);
    EXPECT_GE(platform.previewFrames, frameCount - 1);
    platform.messages.erase(platform.messages.begin());
    expectLost();

    window->OnExit();
    window->joinWorkers();
}
