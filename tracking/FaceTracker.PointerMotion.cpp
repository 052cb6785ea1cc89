// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "platform/Platform.h"
#include "tracking/Truncate.h"

#include <cmath>
#include <cstdlib>

void FaceTracker::outputMotion()
{
    if (justInitialised || pausedByMouse)
        return;
    // No point contributed: nothing was measured, and the head is neither still nor moving.
    if (contributingCount == 0)
        return;
    // No displacement at all: no step, the target stays. The head is still, and the dwell
    // test must see it so: a kept magnitude from the last move held dwelling off.
    if (sumDx == 0.0f && sumDy == 0.0f) {
        motionMagnitude = 0;
        return;
    }

    float dx = sumDx / static_cast<float>(contributingCount);
    const float dy = sumDy / static_cast<float>(contributingCount);
    if (flipCameraFlag)
        dx = -dx;
    meanDx = dx;
    meanDy = dy;

    updatePointerTarget({dx, dy}, steadyFaceWidth());
    // Measured after the step, so the next step's acceleration uses this frame's speed.
    motionMagnitude = std::sqrt(dx * dx + dy * dy);
}

int FaceTracker::steadyFaceWidth()
{
    const int width = faceRect.width;
    if (stepFaceWidth <= 0 || std::abs(width - stepFaceWidth) * 100 > stepFaceWidth * faceWidthJitterPercent)
        stepFaceWidth = width;
    return stepFaceWidth;
}

void FaceTracker::updatePointerTarget(cv::Point2f meanMotion, int faceWidth)
{
    const float ratio = motionMagnitude / motionReference;
    const auto gain = static_cast<float>(static_cast<double>(ratio * accelerationCoefficient) + 0.7);
    // A smaller face (farther away) gives a larger step for the same image motion.
    const float kx = static_cast<float>(screenWidth) * gain / static_cast<float>(faceWidth);
    const float ky = static_cast<float>(screenHeight) * gain / static_cast<float>(faceWidth);
    const int rawX = truncatedToInt(kx * meanMotion.x * horSensitivity);
    const int rawY = truncatedToInt(ky * meanMotion.y * verSensitivity);

    stepXFilter.alpha = ewmaAlpha;
    stepYFilter.alpha = ewmaAlpha;
    stepX = truncatedToInt(stepXFilter.update(rawX));
    stepY = truncatedToInt(stepYFilter.update(rawY));

    // Relative to where the pointer really is, so other moves of it are continued. A pointer
    // that has not moved since the last step, while the cursor mover (on its own beat) has not
    // yet taken it to that step's target, goes on from that target: the step is not lost. Once
    // the mover has been there, the pointer is where the desktop let it go (it keeps the pointer
    // on its monitors), and the step goes on from there: a target beyond would run away.
    // The mover records its target after the move, so it is read before the pointer.
    const ScreenPoint lastTarget = pointerTarget.load();
    const bool moverWasThere = appliedTarget.load() == lastTarget;
    const ScreenPoint pointer = platform.pointerPosition();
    const bool targetPending = !moverWasThere && pointer.x == cursorPos.x && pointer.y == cursorPos.y;
    const ScreenPoint from = targetPending ? lastTarget : pointer;
    cursorPos = {pointer.x, pointer.y};
    // Wide enough for any step: the clamps below bring it back on screen.
    long long x = static_cast<long long>(from.x) + stepX;
    long long y = static_cast<long long>(from.y) + stepY;
    if (x > screenWidth)
        x = screenWidth;
    if (y > screenHeight)
        y = screenHeight;
    if (x < 1)
        x = 0;
    if (y < 1)
        y = 0;
    // Published only once clamped: the cursor mover reads the target at any time.
    pointerTarget = ScreenPoint{static_cast<int>(x), static_cast<int>(y)};

    if (mouseDialog != nullptr)
        mouseDialog->onPointerStep({stepX, stepY, {screenWidth, screenHeight}});
}
