#include "FaceTracker.h"
#include "MouseDialog.h"

#include <chrono>
#include <thread>

namespace {
constexpr auto moverPeriod = std::chrono::milliseconds(30);
constexpr int followerOffsetX = 10;
constexpr int followerOffsetY = -10;
}  // namespace

void MouseDialog::setPointer(int x, int y)
{
    if (x == 0 && y == 0)
        return;  // no target yet
    platform.setPointerPosition(x, y);
    platform.moveFollower(x + followerOffsetX, y + followerOffsetY);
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
    const ScreenPoint target = tracker.pointerTarget;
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
