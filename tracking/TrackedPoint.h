// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/tracking.hpp>
#include <opencv2/tracking/tracking_legacy.hpp>

// One feature point followed by its own correlation tracker. Copies share the tracker.
struct TrackedPoint {
    cv::Rect2d box;  // tracker box in trackBox coordinates, rewritten at every update
    cv::Ptr<cv::legacy::Tracker> tracker;
    bool newborn = false;  // initialised on this frame: updated but not judged
    bool fresh = false;    // no update has anchored it yet; it contributes from the one after
    float x = 0, y = 0;
    float prevX = 0, prevY = 0;
    float dx = 0, dy = 0;
};
