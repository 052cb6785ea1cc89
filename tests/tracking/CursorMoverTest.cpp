// The cursor mover: setPointer's rules and the 30 ms loop's gates.

#include "FaceTracker.h"
#include "MouseDialog.h"
#include "VirtualPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(CursorMover, SetPointerMovesPointerAndFollower)
{
    // The follower is expected 10 pixels right of the pointer and 10 above it, with no clamping to
    // the screen: (500, 0) gives (510, -10), and (1919, 1079) gives (1929, 1069).
    struct Case {
        int x, y;
        bool moves;
        ScreenPoint follower;
    };
    // Only both coordinates being zero counts as no target; a single zero, as in (0, 300), still
    // moves the pointer.
    for (const Case& c : {Case{0, 0, false, {}}, Case{0, 300, true, {10, 290}}, Case{500, 0, true, {510, -10}},
                          Case{1919, 1079, true, {1929, 1069}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        VirtualPlatform platform;
        // A start value that no case produces, so an untouched follower can be told from a moved
        // one.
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

// Runs the mover loop on its own thread. The platform is declared first because the dialog and the
// tracker are built on it.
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
        // The loop must end before the join, and the join must come before the members it uses are
        // destroyed. This also covers a failed ASSERT, which leaves the test early.
        tracker.engineAlive = false;
        // False when start() was never called.
        if (mover.joinable())
            mover.join();
    }
    size_t moves()
    {
        // The mover thread may be adding a move at the same time.
        std::lock_guard guard(platform.lock);
        return platform.pointerMoves.size();
    }
    ScreenPoint pointer()
    {
        std::lock_guard guard(platform.lock);
        return platform.pointer;
    }
    // Waits (bounded) until the pointer reaches the point.
    bool reaches(ScreenPoint point)
    {
        // At most 200 waits of 10 ms, about 2 seconds.
        for (int i = 0; i < 200 && !(pointer() == point); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return pointer() == point;
    }
    // Lets several mover periods pass.
    static void someCycles() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
};

TEST(CursorMover, EndsAtOnceWhenTheEngineHasEnded)
{
    MoverRun run;
    run.tracker.targetX = 700;
    run.tracker.targetY = 400;
    run.tracker.engineAlive = false;
    // Called on the test's own thread, so returning at all shows that the loop ended. The nonzero
    // target would make a wrong move visible.
    run.dialog.runCursorMover(run.tracker, run.leftButtonDown);
    EXPECT_EQ(run.moves(), 0u);
}

TEST(CursorMover, FollowsTheTargetUnlessTheUserHasThePointer)
{
    MoverRun run;
    run.tracker.targetX = 700;
    run.tracker.targetY = 400;
    run.start();
    ASSERT_TRUE(run.reaches({700, 400}));

    struct Gate {
        const char* name;
        bool paused, leftButton;
    };
    // One gate at a time, so each must hold the pointer by itself.
    for (const Gate& gate : {Gate{"paused by the mouse", true, false}, Gate{"left button held", false, true}}) {
        SCOPED_TRACE(gate.name);
        run.tracker.pausedByMouse = gate.paused;
        run.leftButtonDown = gate.leftButton;
        MoverRun::someCycles();  // a move already under way when the gate closed may still land
        const size_t moves = run.moves();
        run.tracker.targetX = 100;
        run.tracker.targetY = 100;
        MoverRun::someCycles();
        EXPECT_EQ(run.moves(), moves);
        EXPECT_EQ(run.pointer(), (ScreenPoint{700, 400}));

        // The target is not set again: the mover must pick up the one that changed while the gate
        // was closed.
        run.tracker.pausedByMouse = false;
        run.leftButtonDown = false;
        EXPECT_TRUE(run.reaches({100, 100}));
        // Back to the start, where the next gate expects the pointer.
        run.tracker.targetX = 700;
        run.tracker.targetY = 400;
        ASSERT_TRUE(run.reaches({700, 400}));
    }
}

TEST(CursorMover, KeepsMovingWhileClickingIsStopped)
{
    MoverRun run;
    // Unlike the two gates above, this flag must not hold the pointer.
    run.tracker.stopped = true;
    run.tracker.targetX = 321;
    run.tracker.targetY = 123;
    run.start();
    EXPECT_TRUE(run.reaches({321, 123}));
}

}  // namespace
