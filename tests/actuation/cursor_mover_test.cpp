// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor mover: setPointer's rules and the 30 ms loop's gates.

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The follower sits right of the pointer and a little above it; at the screen's edges it
// goes to the other side, whole on the 1920 × 1080 screen.
TEST(CursorMover, SetPointerMovesPointerAndFollower)
{
    struct Case {
        int x, y;
        bool moves;
        ScreenPoint follower;
    };
    for (const Case& c :
         {Case{0, 0, false, {}}, Case{0, 300, true, {10, 290}}, Case{500, 0, true, {510, 0}},
          Case{1839, 500, true, {1849, 490}}, Case{1841, 500, true, {1761, 490}}, Case{500, 1019, true, {510, 1009}},
          Case{500, 1021, true, {510, 961}}, Case{1919, 1079, true, {1839, 1010}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        VirtualPlatform platform;
        platform.followerPos = {-1, -1};
        MouseDialog dialog(platform);
        dialog.setPointer(c.x, c.y);
        if (c.moves) {
            EXPECT_EQ(platform.pointerMoves, (std::vector<ScreenPoint>{{c.x, c.y}}));
            EXPECT_EQ(platform.followerPos, c.follower);
        } else {
            EXPECT_TRUE(platform.pointerMoves.empty()) << "(0, 0) means no target yet";
            EXPECT_EQ(platform.followerPos, (ScreenPoint{-1, -1}));
        }
    }
}

struct MoverRun {
    VirtualPlatform platform;
    MouseDialog dialog{platform};
    FaceTracker tracker{platform};
    std::atomic<bool> leftButtonDown{false};
    std::thread mover;

    void start()
    {
        mover = std::thread([this] { dialog.runCursorMover(tracker, leftButtonDown); });
    }
    ~MoverRun()
    {
        tracker.engineAlive = false;
        if (mover.joinable())
            mover.join();
    }
    size_t moves()
    {
        std::lock_guard guard(platform.lock);
        return platform.pointerMoves.size();
    }
    ScreenPoint pointer()
    {
        std::lock_guard guard(platform.lock);
        return platform.pointer;
    }
    bool reaches(ScreenPoint point)
    {
        return waitUntil([&] { return pointer() == point; });
    }
};

TEST(CursorMover, EndsAtOnceWhenTheEngineHasEnded)
{
    MoverRun run;
    run.tracker.pointerTarget = ScreenPoint{700, 400};
    run.tracker.engineAlive = false;
    run.dialog.runCursorMover(run.tracker, run.leftButtonDown);
    EXPECT_EQ(run.moves(), 0u);
}

// Each move of the loop: the pointer goes to the target only while the user does not have it.
TEST(CursorMover, EachMoveLeavesThePointerToTheUserWhileTheyHaveIt)
{
    struct Gate {
        const char* name;
        bool paused, leftButton, moves;
    };
    for (const Gate& gate : {Gate{"head has it", false, false, true}, Gate{"paused by the mouse", true, false, false},
                             Gate{"left button held", false, true, false}, Gate{"both", true, true, false}}) {
        SCOPED_TRACE(gate.name);
        VirtualPlatform platform;
        platform.pointer = {5, 5};
        MouseDialog dialog(platform);
        FaceTracker tracker(platform);
        tracker.pointerTarget = ScreenPoint{700, 400};
        tracker.pausedByMouse = gate.paused;
        dialog.followTarget(tracker, gate.leftButton);
        EXPECT_EQ(platform.pointer, (gate.moves ? ScreenPoint{700, 400} : ScreenPoint{5, 5}));
        EXPECT_EQ(platform.pointerMoves.size(), gate.moves ? 1u : 0u);
    }
}

// The hand moves the pointer before the loop has seen it (a busy machine): the next move of
// the mover must not take it back to the target it already reached, or the hand's click
// lands there. A new target of the head is followed again.
TEST(CursorMover, LeavesThePointerWhereTheHandPutItUntilTheHeadGivesANewTarget)
{
    VirtualPlatform platform;
    MouseDialog dialog(platform);
    FaceTracker tracker(platform);
    tracker.pointerTarget = ScreenPoint{700, 400};
    dialog.followTarget(tracker, false);
    ASSERT_EQ(platform.pointer, (ScreenPoint{700, 400}));

    platform.pointer = {50, 60};
    dialog.followTarget(tracker, false);
    EXPECT_EQ(platform.pointer, (ScreenPoint{50, 60})) << "pulled back to the old target";

    tracker.pointerTarget = ScreenPoint{55, 66};
    dialog.followTarget(tracker, false);
    EXPECT_EQ(platform.pointer, (ScreenPoint{55, 66}));
    EXPECT_EQ(platform.pointerMoves, (std::vector<ScreenPoint>{{700, 400}, {55, 66}}));
}

TEST(CursorMover, LoopFollowsTheTargetAsItMovesAndAfterAPause)
{
    MoverRun run;
    run.tracker.pointerTarget = ScreenPoint{700, 400};
    run.start();
    ASSERT_TRUE(run.reaches({700, 400}));
    run.tracker.pointerTarget = ScreenPoint{100, 100};
    EXPECT_TRUE(run.reaches({100, 100}));

    run.tracker.pausedByMouse = true;
    run.dialog.resumeFromPointer(run.tracker);  // the pause ends where the user left the pointer
    run.tracker.pointerTarget = ScreenPoint{300, 200};
    EXPECT_TRUE(run.reaches({300, 200}));
}

TEST(CursorMover, KeepsMovingWhileClickingIsStopped)
{
    MoverRun run;
    run.tracker.stopped = true;
    run.tracker.pointerTarget = ScreenPoint{321, 123};
    run.start();
    EXPECT_TRUE(run.reaches({321, 123}));
}

}  // namespace
