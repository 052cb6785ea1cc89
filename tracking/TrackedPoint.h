// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// One feature point, followed from frame to frame by the optical flow of its neighbourhood.
struct TrackedPoint {
    cv::Rect2d box;        // a patch-sized box centred on the point, in trackBox coordinates
    bool newborn = false;  // taken on this frame: not followed nor judged until the next
    bool fresh = false;    // no update has anchored it yet; it contributes from the one after
    float x = 0, y = 0;
    float prevX = 0, prevY = 0;
    float dx = 0, dy = 0;
};
