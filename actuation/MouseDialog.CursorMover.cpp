// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "actuation/MouseDialog.h"

#include <chrono>
#include <thread>

namespace {
constexpr auto moverPeriod = std::chrono::milliseconds(30);
}  // namespace

void MouseDialog::setPointer(int x, int y)
{
    if (x == 0 && y == 0)
        return;  // no target yet
    platform.setPointerPosition(x, y);
    platform.moveFollower(x, y);
}

void MouseDialog::runCursorMover(FaceTracker& tracker, const std::atomic<bool>& leftButtonDown)
{
    if (!tracker.engineAlive)
        return;
    do {
        std::this_thread::sleep_for(moverPeriod);
        followTarget(tracker, leftButtonDown);
    } while (tracker.engineAlive);
}

void MouseDialog::followTarget(FaceTracker& tracker, bool leftButtonDown)
{
    // The user has the pointer while using the physical mouse or holding the left button.
    if (tracker.pausedByMouse || leftButtonDown)
        return;
    // A target already reached is not sent again: the user's hand may have moved the pointer
    // since, and the loop has not yet seen it (a busy machine), so the click they are about to
    // make would land back on the old target. A new target continues from where they put it.
    const ScreenPoint target = tracker.pointerTarget;
    if (target == tracker.appliedTarget.load())
        return;
    setPointer(target.x, target.y);
    tracker.appliedTarget = target;
}

void MouseDialog::resumeFromPointer(FaceTracker& tracker)
{
    tracker.stepXFilter.reset();
    tracker.stepYFilter.reset();
    const ScreenPoint pointer = platform.pointerPosition();
    tracker.pointerTarget = pointer;
    setPointer(pointer.x, pointer.y);
    tracker.pausedByMouse = false;
}
