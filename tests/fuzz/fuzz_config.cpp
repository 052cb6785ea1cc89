// SPDX-License-Identifier: GPL-3.0-or-later
// config.xml and default.xml through LoadConfig and LoadDefaultConfig into the real owners,
// then the values through the arithmetic that uses them: the derived working values, the
// detector's sleep, the mouse pause, pointer steps and the click timers.
#include "settings/ConfigFile.h"
#include "tracking/FaceTracker.h"
#include "FuzzFiles.h"
#include "settings/MainWindowSettings.h"
#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VirtualPlatform platform;
    MouseDialog mouse(platform);
    FaceTracker tracker(platform);
    tracker.mouseDialog = &mouse;
    MainWindowSettings window;

    writeFuzzFile("config.xml", data, size);
    LoadConfig(tracker, mouse, window, fuzzFolder(), platform);
    writeFuzzFile("default.xml", data, size);
    LoadDefaultConfig(tracker, mouse, window, fuzzFolder(), platform);

    tracker.updateAccelerationCoefficient();
    tracker.updateMaxCorners();
    FaceTracker::detectorSleep(window.faceFrames, true);
    FaceTracker::detectorSleep(window.faceFrames, false);
    window.pauseTimeMs();

    tracker.screenWidth = 1920;
    tracker.screenHeight = 1080;
    platform.pointer = {960, 540};
    tracker.updatePointerTarget({2.5f, -1.5f}, 120);
    tracker.motionMagnitude = 3.0f;
    tracker.updatePointerTarget({-4.0f, 6.0f}, 120);

    // A smile held half a second, a dwell until it clicks, a quick smile: 100 ms frames.
    for (int frame = 0; frame < 6; ++frame) {
        mouse.onSmileStep(frame < 5);
        platform.advanceMs(100);
    }
    for (int frame = 0; frame < 40; ++frame) {
        mouse.onDwellStep(0.0f);
        platform.advanceMs(100);
    }
    for (int frame = 0; frame < 10; ++frame) {
        mouse.onQuickSmileStep(true);
        platform.advanceMs(100);
    }
    return 0;
}
