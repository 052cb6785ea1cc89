// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings the engine owns, with their initial values. FaceTracker derives from this, so
// the fields are its own members; settings code loads and saves them without an engine.
//
// Threads: the user-interface thread writes them all (the options window, the toolbar, the
// configuration files) and the frame step reads them; the face detector thread reads the two
// atomic ones.

#include <atomic>

struct TrackerSettings {
    float velocitySlider = 3.0f;
    float horSensitivity = 1.5f;
    float verSensitivity = 1.8f;
    double ewmaAlpha = 0.6;
    bool flipCameraFlag = false;
    std::atomic<int> minFaceNeighbors{5};
    std::atomic<bool> needEqualize{false};
    // Small faces (100-150 px) give few corners, and some of their trackers fail at once:
    // closer corners and a smaller least count keep a set alive on them.
    double minDistRatio = 6.0;
    int minCornersCount = 10;
    int smilingTriggerAngle = 100;
    int minNeighborsSmileDetector = 60;
    bool detectSmileGeoFlag = true;
    bool detectSmileAIFlag = false;
    bool detectDwellFlag = false;
    bool isQuickClick = false;
    bool showVideoFlag = true;
};
