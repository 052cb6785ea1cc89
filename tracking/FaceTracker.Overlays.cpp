// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "tracking/OverlayColours.h"

#include <opencv2/imgproc.hpp>

namespace {
constexpr int font = cv::FONT_HERSHEY_COMPLEX_SMALL;
}

// Called by the frame step with sharedLock held (statusText and faceRect are shared).
void FaceTracker::drawFaceStatus()
{
    cv::putText(colorFrame, statusText, {40, 40}, font, 1.5, overlay::red, 2, cv::LINE_AA);
    cv::rectangle(colorFrame, faceRect, overlay::orange, 1, cv::LINE_8);
}

void FaceTracker::drawErrorText()
{
    cv::putText(colorFrame, errorText, {20, 20}, font, 0.5, overlay::white, 1, cv::LINE_AA);
}
