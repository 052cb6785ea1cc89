// SPDX-License-Identifier: GPL-3.0-or-later
// The engine with its three threads as a tracking run has them: the frame loop here, the
// face detector thread and the cursor mover thread. Run under ThreadSanitizer as well.

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(ThreeThreads, PointerFollowsTheHeadUnlessTheLeftButtonIsHeld)
{
    Engine engine;
    // Still, right while the button is held, still, right again once it is released, still.
    const FrameFolder frames(
        facesim::Simulator(0,
                           script("width 220\n0 0 0 1 0 0 1\n1 0 0 1 0 0 1\n2 20 0 1 0 0 1\n2.5 20 0 1 0 0 1\n"
                                  "3.5 40 0 1 0 0 1\n4 40 0 1 0 0 1"),
                           {640, 480}, 30.0));
    engine.start(frames.pattern());
    const ScreenPoint start = engine.platform.pointerPosition();

    const std::atomic<int> faceFrames{5};
    std::atomic<bool> leftButtonDown{true};
    std::thread detector([&] { engine.tracker.runFaceDetector(faceFrames); });
    std::thread mover([&] { engine.mouseDialog.runCursorMover(engine.tracker, leftButtonDown); });

    int frame = 0;
    bool heldStill = true;
    while (engine.tracker.processFrame()) {
        // The virtual key wait returns at once; keep the camera's real pace for the workers.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (++frame < 75)
            heldStill = heldStill && engine.platform.pointerPosition() == start;
        else
            leftButtonDown = false;
    }
    engine.tracker.engineAlive = false;
    detector.join();
    mover.join();

    EXPECT_TRUE(engine.tracker.colorFrame.empty()) << "the sequence ended";
    EXPECT_TRUE(engine.platform.messages.empty());
    EXPECT_TRUE(heldStill) << "no move while the left button was held";
    EXPECT_TRUE(engine.tracker.faceFound);
    EXPECT_GT(engine.platform.pointerPosition().x, start.x + 100) << "the head moved it once released";
}

}  // namespace
