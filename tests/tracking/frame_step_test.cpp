// SPDX-License-Identifier: GPL-3.0-or-later
// The frame step on frames the camera plays from an image sequence.

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

cv::Mat blankFrame() { return cv::Mat(480, 640, CV_8UC3, cv::Scalar(120, 120, 120)); }

// Corners everywhere: with points at least an eighth of the face width apart (a tighter
// minDistRatio than the default), any face region yields a full set.
std::vector<cv::Mat> texturedFrames(int count)
{
    cv::Mat frame(480, 640, CV_8UC3);
    cv::randu(frame, 0, 255);
    return std::vector<cv::Mat>(count, frame);
}

// Dwell clicking on and a face seen once: a dispatched trigger starts the dwell timer.
void armDwell(Engine& engine)
{
    engine.tracker.minDistRatio = 8.0;
    engine.tracker.detectDwellFlag = true;
    engine.tracker.faceEverDetected = true;
    engine.tracker.stopped = false;
}

TEST(FirstStart, SetsUpFromTheDesktopAndTheCamera)
{
    for (const int minCorners : {14, 15}) {
        SCOPED_TRACE(minCorners);
        Engine engine;
        engine.platform.desktop = {3840, 1080};
        engine.tracker.ewmaAlpha = 0.45;
        engine.tracker.minCornersCount = minCorners;
        FrameFolder frames(std::vector<cv::Mat>{blankFrame()});
        engine.start(frames.pattern());

        EXPECT_EQ(engine.tracker.screenWidth, 3840);
        EXPECT_EQ(engine.tracker.screenHeight, 1080);
        EXPECT_EQ(engine.tracker.faceRect, cv::Rect(213, 160, 213, 160)) << "middle ninth of 640×480";
        EXPECT_EQ(engine.tracker.equalizeRect, cv::Rect(213, 160, 213, 160));
        EXPECT_EQ(engine.tracker.subPixCriteria.type, 3);
        EXPECT_EQ(engine.tracker.subPixCriteria.maxCount, 6);
        EXPECT_DOUBLE_EQ(engine.tracker.subPixCriteria.epsilon, 0.03);
        EXPECT_EQ(engine.tracker.stepXFilter.alpha, 0.45);
        EXPECT_EQ(engine.tracker.stepYFilter.alpha, 0.45);
        EXPECT_EQ(engine.tracker.angleFilter.alpha, 0.6);
        EXPECT_EQ(engine.tracker.pitchFilter.alpha, 0.6);
        EXPECT_EQ(engine.tracker.maxCorners, minCorners == 14 ? 23 : 25);
    }
}

TEST(FrameStep, EndsWhenTheEngineIsNoLongerAlive)
{
    Engine engine;
    FrameFolder frames(std::vector<cv::Mat>{blankFrame()});
    engine.start(frames.pattern());
    engine.tracker.engineAlive = false;
    EXPECT_FALSE(engine.tracker.processFrame());
    EXPECT_TRUE(engine.platform.previewDestroyed);
    EXPECT_EQ(engine.platform.previewFrames, 0);
    EXPECT_TRUE(engine.platform.messages.empty());
}

// The main window tells the user and tries the camera again: no box that needs a hand.
TEST(FrameStep, EmptyFrameEndsTheLoopWithoutAMessage)
{
    Engine engine;
    FrameFolder frames(std::vector<cv::Mat>{blankFrame()});
    engine.start(frames.pattern());
    armDwell(engine);
    EXPECT_TRUE(engine.tracker.processFrame());
    const int shown = engine.platform.previewFrames;

    EXPECT_FALSE(engine.tracker.processFrame());
    EXPECT_TRUE(engine.tracker.colorFrame.empty());
    EXPECT_TRUE(engine.platform.messages.empty());
    EXPECT_EQ(engine.platform.previewFrames, shown);
}

TEST(FrameStep, TooFewCornersShowsTheFrameAndDoesNothingElse)
{
    Engine engine;
    FrameFolder frames(std::vector<cv::Mat>(3, blankFrame()));
    engine.start(frames.pattern());
    armDwell(engine);

    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(engine.tracker.processFrame());
        EXPECT_EQ(engine.platform.previewFrames, i);
        EXPECT_EQ(engine.platform.clockTicks, i * 20 * 10000) << "the 20 ms key wait";
    }
    EXPECT_TRUE(engine.tracker.needReinit);
    EXPECT_TRUE(engine.tracker.points.empty());
    EXPECT_TRUE(engine.mouseDialog.dwellTimerIdle) << "no trigger dispatched";
    EXPECT_EQ(engine.tracker.errorText, "");
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, 0);
}

TEST(FrameStep, StepsBeforeAnyDetectionWorkOnTheMiddleNinth)
{
    Engine engine;
    FrameFolder frames(texturedFrames(2));
    engine.start(frames.pattern());
    armDwell(engine);

    ASSERT_TRUE(engine.tracker.processFrame());
    EXPECT_FALSE(engine.tracker.needReinit);
    EXPECT_GE(engine.tracker.contributingCount, 14);
    EXPECT_LE(engine.tracker.points.size(), static_cast<std::size_t>(engine.tracker.maxCorners));
    // (213 − 106.5, 160 − 80, 426, 320): the half goes to the even neighbour.
    EXPECT_EQ(engine.tracker.trackBox, cv::Rect2d(106, 80, 426, 320));
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, 0) << "a rebuild outputs no motion";
    EXPECT_FALSE(engine.mouseDialog.dwellTimerIdle) << "trigger dispatched";
}

TEST(FrameStep, TriggersWaitWhileStoppedOrPaused)
{
    struct Case {
        bool stopped, paused, dispatched;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "stopped " << c.stopped << " paused " << c.paused);
        Engine engine;
        FrameFolder frames(texturedFrames(1));
        engine.start(frames.pattern());
        armDwell(engine);
        engine.tracker.stopped = c.stopped;
        engine.tracker.pausedByMouse = c.paused;
        ASSERT_TRUE(engine.tracker.processFrame());
        EXPECT_EQ(engine.platform.previewFrames, 1);
        EXPECT_EQ(engine.mouseDialog.dwellTimerIdle, !c.dispatched);
    }
}

TEST(FrameStep, DispatchSeesFlagsAsTheKeyWaitLeftThem)
{
    Engine engine;
    FrameFolder frames(texturedFrames(1));
    engine.start(frames.pattern());
    armDwell(engine);
    engine.tracker.stopped = true;
    // A Start press handled inside the key wait.
    engine.platform.postToUiThread([&] { engine.tracker.stopped = false; });
    ASSERT_TRUE(engine.tracker.processFrame());
    EXPECT_FALSE(engine.mouseDialog.dwellTimerIdle);
}

TEST(FrameStep, WithoutVideoNothingIsShownButTheWaitRuns)
{
    Engine engine;
    FrameFolder frames(texturedFrames(2));
    engine.start(frames.pattern());
    engine.tracker.showVideoFlag = false;
    ASSERT_TRUE(engine.tracker.processFrame());
    ASSERT_TRUE(engine.tracker.processFrame());
    EXPECT_EQ(engine.platform.previewFrames, 0);
    EXPECT_EQ(engine.platform.clockTicks, 2 * 20 * 10000);
}

// Frame steps on a still scene until the clock reads untilMs; the dwell takes 0.6 s here.
void stepUntil(Engine& engine, std::int64_t untilMs)
{
    while (engine.platform.clockTicks < untilMs * 10000)
        ASSERT_TRUE(engine.tracker.processFrame());
}

// The program stood still (stopped, or a machine that froze) or the camera sent nothing for
// ten seconds: that time is not a head held still, and the dwell starts over.
TEST(FrameStep, DwellStartsOverAfterTenSecondsWithoutFrames)
{
    struct Case {
        const char* name;
        bool inKeyWait;
    };
    for (const Case& c : {Case{"the program stopped in its key wait", true}, Case{"no frame came", false}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        FrameFolder frames(texturedFrames(60));
        engine.start(frames.pattern());
        armDwell(engine);
        engine.mouseDialog.secDwellStartTime = 0.3f;
        engine.mouseDialog.dwellDuration = 0.3f;

        stepUntil(engine, 400);
        ASSERT_FALSE(engine.mouseDialog.dwellTimerIdle) << "a dwell under way";
        if (c.inKeyWait) {
            engine.platform.postToUiThread([&] { engine.platform.advanceMs(10'000); });
            ASSERT_TRUE(engine.tracker.processFrame());
        } else {
            engine.platform.advanceMs(10'000);
        }
        const std::int64_t resumedMs = engine.platform.clockTicks / 10000;
        stepUntil(engine, resumedMs + 580);
        EXPECT_EQ(engine.leftClicks(), 0) << "no click before a whole new dwell";
        stepUntil(engine, resumedMs + 660);
        EXPECT_EQ(engine.leftClicks(), 1);
    }
}

// Dwell and smile count only while a face is in view and some point measured the head; else
// their timing starts over (without a face the window shows that), to go on from the start
// once both are there again.
TEST(DwellDispatch, CountsOnlyWithAFaceInViewAndAPointThatMeasured)
{
    struct Case {
        const char* name;
        int passesWithoutFace, contributing;
        bool counts;
        ProgressState lookAtOnce, lookLater;
    };
    using enum ProgressState;
    for (const Case& c : {Case{"face and points", 0, 12, true, SingleArmed, SingleArmed},
                          Case{"face missed by two passes", 2, 12, true, SingleArmed, SingleArmed},
                          Case{"face gone", 3, 12, false, NoFace, NoFace},
                          // A frame of a rebuild is bridged; seconds without a measurement are not.
                          Case{"no point contributed", 0, 0, false, SingleArmed, Idle}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        armDwell(engine);
        engine.tracker.motionMagnitude = 0;
        engine.tracker.faceRect = {213, 160, 213, 160};
        // Frame steps' dispatches every 20 ms until the clock reads untilMs.
        const auto dispatchUntil = [&](std::int64_t untilMs) {
            while (engine.platform.clockTicks < untilMs * 10000) {
                engine.platform.advanceMs(20);
                engine.tracker.dispatchTriggers();
            }
        };
        engine.tracker.contributingCount = 12;
        dispatchUntil(2700);
        ASSERT_EQ(engine.mouseDialog.progressState, static_cast<int>(ProgressState::SingleArmed));

        engine.tracker.passesWithoutFace = c.passesWithoutFace;
        engine.tracker.contributingCount = c.contributing;
        dispatchUntil(2720);
        EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(c.lookAtOnce));
        dispatchUntil(10'000);
        EXPECT_EQ(engine.leftClicks(), c.counts ? 3 : 0);
        if (c.counts)
            continue;
        EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(c.lookLater));
        engine.tracker.passesWithoutFace = 0;
        engine.tracker.contributingCount = 12;
        dispatchUntil(12'800);
        EXPECT_EQ(engine.leftClicks(), 0) << "the dwell began anew when both were back";
        dispatchUntil(12'820);
        EXPECT_EQ(engine.leftClicks(), 1);
    }
}

// A face region too wide for its tracking region to fit makes the cut fail.
TEST(FrameStep, CaughtErrorIsShownAndTheTimersReset)
{
    Engine engine;
    FrameFolder frames(texturedFrames(2));
    engine.start(frames.pattern());
    armDwell(engine);
    engine.tracker.faceRect = {100, 100, 400, 300};
    engine.mouseDialog.smileTimerIdle = false;
    engine.mouseDialog.smileTimerRunning = true;

    ASSERT_TRUE(engine.tracker.processFrame());
    EXPECT_NE(engine.tracker.errorText, "");
    EXPECT_TRUE(engine.tracker.needReinit);
    EXPECT_TRUE(engine.mouseDialog.smileTimerIdle);
    EXPECT_FALSE(engine.mouseDialog.smileTimerRunning);
    EXPECT_EQ(engine.platform.previewFrames, 1);
    EXPECT_FALSE(engine.mouseDialog.dwellTimerIdle) << "the dispatch still runs";

    // The text stays on later frames, also once tracking works again.
    const std::string error = engine.tracker.errorText;
    engine.tracker.faceRect = {213, 160, 213, 160};
    ASSERT_TRUE(engine.tracker.processFrame());
    EXPECT_FALSE(engine.tracker.needReinit);
    EXPECT_EQ(engine.tracker.errorText, error);
}

}  // namespace
