// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "platform/Platform.h"

FaceTracker::FaceTracker(Platform& platform) : platform(platform) {}

// The camera must already report its frame size, because the starting face region is computed from
// it.
void FaceTracker::firstStartInit()
{
    const ScreenSize desktop = platform.desktopSize();
    screenWidth = desktop.width;
    screenHeight = desktop.height;

    const auto frameWidth = static_cast<float>(camera.frameWidth());
    const auto frameHeight = static_cast<float>(camera.frameHeight());

    cursorPos = {0, 0};
    subPixCriteria = cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 6, 0.03);

    // Until the first detection pass, points are taken from the middle ninth of the frame.
    const int w = static_cast<int>(frameWidth);
    const int h = static_cast<int>(frameHeight);
    {
        std::lock_guard guard(sharedLock);
        // Integer division: a 640 by 480 frame gives x 213, y 160, width 213 and height 160.
        faceRect = cv::Rect(w / 3, h / 3, w / 3, h / 3);
        equalizeRect = faceRect;
    }

    angleFilter.alpha = geometryAlpha;
    pitchFilter.alpha = geometryAlpha;
    stepXFilter.alpha = ewmaAlpha;
    stepYFilter.alpha = ewmaAlpha;
    // maxCorners is derived from minCornersCount, so it has to be recomputed whenever that setting
    // changes; a minimum of 10 gives 17.
    updateMaxCorners();
}
