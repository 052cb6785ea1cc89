// SPDX-License-Identifier: GPL-3.0-or-later
// The real engine following a simulated face: frame step, detection passes and the cursor
// mover's moves in a fixed order (ScriptedRun), the desktop in memory.

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Track {
    std::vector<ScreenPoint> pointer;  // after every frame
    int rebuildFrames = 0;             // frames that ended with a rebuild pending
};

// Plays the whole sequence; `each` runs after every frame with its index.
template <typename Each> Track play(Engine& engine, const FrameFolder& frames, Each each)
{
    engine.start(frames.pattern());
    ScriptedRun run(engine);
    Track track;
    for (int i = 0; i < frames.count && run.step(); ++i) {
        track.pointer.push_back(engine.platform.pointer);
        track.rebuildFrames += engine.tracker.needReinit ? 1 : 0;
        each(i, run);
    }
    return track;
}

Track play(Engine& engine, const FrameFolder& frames)
{
    return play(engine, frames, [](int, ScriptedRun&) {});
}

FrameFolder render(const std::string& motion)
{
    return FrameFolder(facesim::Simulator(0, script(motion), {640, 480}, 30.0));
}

// A face `width` pixels wide (jaw to jaw) that holds still for a second, moves sideways by
// `dx` pixels in `seconds` and holds again for a second.
FrameFolder sideways(int width, int dx, double seconds = 1.0)
{
    return render("width " + std::to_string(width) + "\n0 0 0 1 0 0 1\n1 0 0 1 0 0 1\n" + std::to_string(1 + seconds)
                  + " " + std::to_string(dx) + " 0 1 0 0 1\n" + std::to_string(2 + seconds) + " " + std::to_string(dx)
                  + " 0 1 0 0 1");
}

TEST(Scenario, StillFaceDoesNotDrift)
{
    Engine engine;
    const ScreenPoint start = engine.platform.pointer;
    const Track track = play(engine, render("width 220\n0 0 0 1 0 0 1\n10 0 0 1 0 0 1"));

    ASSERT_EQ(track.pointer.size(), 301u);
    int worst = 0;
    for (const ScreenPoint& p : track.pointer)
        worst = std::max({worst, std::abs(p.x - start.x), std::abs(p.y - start.y)});
    EXPECT_LE(worst, 5) << "pixels away from where the pointer started";
    EXPECT_TRUE(engine.tracker.faceFound);
    EXPECT_LT(track.rebuildFrames, 60) << "the points tracked in most frames";
    EXPECT_EQ(engine.tracker.errorText, "");
}

TEST(Scenario, SidewaysHeadMotionMovesThePointerTheSameWay)
{
    const FrameFolder right = sideways(220, 20);
    const FrameFolder left = sideways(220, -20);
    struct Case {
        const char* name;
        const FrameFolder& frames;
        bool flip;
        int direction;
    };
    for (const Case& c : {Case{"right", right, false, +1}, Case{"left", left, false, -1},
                          Case{"right with the camera flipped", right, true, -1}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.tracker.flipCameraFlag = c.flip;
        const ScreenPoint start = engine.platform.pointer;
        const ScreenPoint end = play(engine, c.frames).pointer.back();
        EXPECT_GT((end.x - start.x) * c.direction, 150);
        EXPECT_LT(std::abs(end.x - start.x), 900) << "not stopped by the screen edge";
        EXPECT_LT(std::abs(end.y - start.y), std::abs(end.x - start.x) / 4) << "mostly horizontal";
    }
}

TEST(Scenario, SmallerFaceGivesLargerSteps)
{
    int travel[2];
    const int widths[2] = {250, 170};
    for (int k = 0; k < 2; ++k) {
        Engine engine;
        // Fewer points suffice here, so that the smaller face tracks as steadily as the larger.
        engine.tracker.minCornersCount = 10;
        const int start = engine.platform.pointer.x;
        travel[k] = play(engine, sideways(widths[k], 15)).pointer.back().x - start;
    }
    EXPECT_GT(travel[0], 100);
    EXPECT_LT(travel[1], 900) << "not stopped by the screen edge";
    EXPECT_GT(travel[1], travel[0] * 5 / 4) << "face " << widths[1] << " vs " << widths[0];
}

TEST(Scenario, FaceThatLeavesIsFoundAgain)
{
    Engine engine;
    bool lost = false;
    const FrameFolder frames = render("width 220\n0 0 0 1 0 0 1\n0.5 0 0 1 0 0 1\n2.6 520 0 1 0 0 1\n"
                                      "2.61 520 0 1 0 0 0\n4.6 520 0 1 0 0 0\n4.61 520 0 1 0 0 1\n"
                                      "6.7 0 0 1 0 0 1\n8 0 0 1 0 0 1");
    play(engine, frames, [&](int, ScriptedRun& run) {
        if (run.seconds() > 3.5 && run.seconds() < 4.5 && !engine.tracker.faceFound)
            lost = lost || engine.tracker.statusText == "Face not detected";
    });
    EXPECT_TRUE(lost) << "reported while away";
    EXPECT_TRUE(engine.tracker.faceFound);
    EXPECT_EQ(engine.tracker.statusText, "");
    const cv::Rect region = engine.tracker.faceRect;
    EXPECT_NEAR(region.x + region.width / 2, 320, 40) << "region back on the face in the middle";
    EXPECT_FALSE(engine.tracker.needReinit);
}

// The main window starts the pause on physical-mouse activity; its timer ends it.
TEST(Scenario, MousePauseHoldsMotionAndResumesFromThePointer)
{
    Engine engine;
    const ScreenPoint parked{300, 700};
    int targetAtPause = 0;
    ScreenPoint firstAfter{-1, -1};
    play(engine, sideways(220, 60, 3.0), [&](int frame, ScriptedRun&) {
        FaceTracker& tracker = engine.tracker;
        if (frame == 50) {  // the user takes the mouse and moves the pointer away
            tracker.pausedByMouse = true;
            targetAtPause = tracker.pointerTarget.load().x;
            engine.platform.playPhysicalMouse(MouseActivity::Kind::Move, parked.x, parked.y);
        } else if (frame > 50 && frame < 80) {
            EXPECT_EQ(tracker.pointerTarget.load().x, targetAtPause) << "no motion during the pause";
            EXPECT_EQ(engine.platform.pointer, parked);
        } else if (frame == 80) {  // the pause timer ends it
            engine.mouseDialog.resumeFromPointer(tracker);
        } else if (frame == 81) {
            firstAfter = engine.platform.pointer;
        }
    });
    EXPECT_EQ(engine.platform.previewFrames, static_cast<int>(engine.platform.clockTicks / 200000));
    EXPECT_LT(std::abs(firstAfter.x - parked.x), 40) << "no jump back to the old target";
    EXPECT_LT(std::abs(firstAfter.y - parked.y), 40);
    EXPECT_GT(engine.platform.pointer.x, parked.x + 100) << "the head moves it on from there";
}

// A user dwells, then leaves. What stays in view, a flat wall with nothing but camera noise or
// a room whose still texture the points follow, is nobody dwelling: a minute of it, no click.
TEST(Scenario, NoDwellClickOnceTheUserHasLeft)
{
    // A camera of 10 frames a second, which keeps the minute short to play: the virtual clock
    // moves a frame period per step.
    constexpr double fps = 10.0;
    for (const bool plainWall : {true, false}) {
        SCOPED_TRACE(plainWall ? "flat wall" : "room");
        // Still for 4 s, out through the right edge in 1 s, then gone.
        const facesim::Simulator simulator(
            0, script("width 110\n0 0 0 1 0 0 1\n4 0 0 1 0 0 1\n5 250 0 1 0 0 1\n5.1 250 0 1 0 0 0"),
            facesim::RenderOptions{.size = {320, 240}, .fps = fps, .plainWall = plainWall});
        const FrameFolder withFace(simulator);
        std::vector<cv::Mat> wallFrames;
        for (int i = 0; i < 20; ++i)
            wallFrames.push_back(simulator.frame(simulator.frameCount() + i).image);
        const FrameFolder wall(wallFrames);

        Engine engine;
        engine.platform.autoAdvanceOnDispatch = false;
        engine.tracker.detectDwellFlag = true;
        engine.tracker.stopped = false;
        engine.start(withFace.pattern());
        ScriptedRun run(engine, fps);
        const auto step = [&] {
            engine.platform.advanceMs(100);
            return run.step();
        };
        for (int frame = 0; frame < withFace.count; ++frame)
            ASSERT_TRUE(step());
        const int clicksWhenGone = engine.leftClicks();
        EXPECT_EQ(clicksWhenGone, 1) << "the user's dwell";

        for (int frame = 0; frame < 60 * fps; ++frame) {
            if (frame % wall.count == 0) {
                ASSERT_TRUE(engine.tracker.camera.openNow(wall.pattern(), cv::CAP_IMAGES));
            }
            ASSERT_TRUE(step());
        }
        EXPECT_EQ(engine.leftClicks(), clicksWhenGone);
        EXPECT_FALSE(engine.tracker.faceFound);
        EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(ProgressState::NoFace));
    }
}

TEST(Scenario, SmallFaceRetriesTheRebuildQuietly)
{
    Engine engine;
    // More corners than this face region holds at that spacing.
    engine.tracker.minCornersCount = 15;
    engine.tracker.minDistRatio = 3.0;
    const Track track = play(engine, render("width 90\n0 0 0 1 0 0 1\n3 0 0 1 0 0 1"));
    EXPECT_GT(track.rebuildFrames, static_cast<int>(track.pointer.size()) / 2);
    EXPECT_EQ(engine.tracker.errorText, "");
    EXPECT_TRUE(engine.platform.messages.empty());
    EXPECT_EQ(engine.platform.previewFrames, static_cast<int>(track.pointer.size()));
}

}  // namespace
