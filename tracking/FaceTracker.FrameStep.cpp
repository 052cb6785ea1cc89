// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/CameraFrame.h"
#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "platform/Platform.h"

#include <opencv2/imgproc.hpp>

#include <exception>
#include <string>

namespace {
constexpr int keyWaitMs = 20;
}

bool FaceTracker::processFrame()
{
    if (!engineAlive) {
        platform.destroyPreview();
        return false;
    }
    camera.read(colorFrame);
    // No frame: the run ends, and the main window tells the user and tries the camera again.
    if (colorFrame.empty())
        return false;
    if (!toEngineFrame(colorFrame)) {
        platform.messageBox("The camera gives pictures Tevrona cannot read (" + std::to_string(colorFrame.channels())
                            + " channels of " + cv::depthToString(colorFrame.depth())
                            + "). Please choose another camera.");
        return false;
    }
    aiSmile = false;
    geoSmile = false;

    if (!trackFrame()) {
        // Too few corners for a rebuild: show the frame and try again on the next one.
        if (showVideoFlag)
            platform.showPreviewFrame(colorFrame);
        platform.dispatchEventsFor(keyWaitMs);
        return true;
    }

    if (showVideoFlag) {
        drawErrorText();
        platform.showPreviewFrame(colorFrame);
    }
    // Commands, timers and option changes run inside this wait and may change the flags below.
    platform.dispatchEventsFor(keyWaitMs);
    if (!pausedByMouse && !stopped)
        dispatchTriggers();
    return true;
}

bool FaceTracker::trackFrame()
{
    try {
        SmileInput smileInput;
        {
            std::lock_guard guard(sharedLock);
            cv::cvtColor(colorFrame, grayFrame, cv::COLOR_BGR2GRAY);
            if (showVideoFlag)
                drawFaceStatus();

            if (needReinit) {
                if (!rebuildPoints())
                    return false;
            } else if (needTopUp) {
                topUpPoints();
            }

            updateTrackers(colorFrame, grayFrame(nearestRect(trackBox)));
            // Final for this frame, whatever updateTrackers decided.
            if (contributingCount < minCornersCount) {
                points.clear();
                needReinit = true;
            } else {
                needReinit = false;
            }
            smileInput = takeSmileInput();
        }
        // The smile tests are the slow part of the step: they run on copies, so the detector
        // need not wait for them.
        if (detectSmileAIFlag)
            detectSmileCascade(smileInput);
        if (detectSmileGeoFlag && faceFound)
            fitLandmarksAndTestSmile(smileInput);
    } catch (const std::exception& error) {
        aiSmile = false;
        geoSmile = false;
        if (mouseDialog != nullptr)
            mouseDialog->restartTriggerTimers();
        needReinit = true;
        errorText = error.what();
    }
    return true;
}
