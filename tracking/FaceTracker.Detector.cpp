// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaceTracker.h"
#include "FrameGeometry.h"
#include "Truncate.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>

namespace {
constexpr auto exitCheckPeriod = std::chrono::milliseconds(100);
// A turned or shaded face can escape a pass or two; a user who left stays unfound. The passes
// after a miss come every faceFrames × 20 ms (plus the search): the face is out of view a few
// tenths of a second after the last pass that found it.
constexpr int missedPassesForgiven = 2;
}  // namespace

void FaceTracker::detectFaces()
{
    // The search runs on a copy so that the frame step is not held up for its duration.
    cv::Mat searched;
    cv::Point2f shiftAtSearch;
    std::optional<cv::Rect> lastFace;  // the face the latest pass found, in the frame it searched
    {
        std::lock_guard guard(sharedLock);
        if (grayFrame.empty())
            return;  // no frame converted yet: nothing to search, keep the first-Start region
        searched = grayFrame.clone();
        shiftAtSearch = faceShift;
        if (faceFound && !faces.empty())
            lastFace = faces.front();
    }
    std::vector<cv::Rect> found;
    if (lastFace)
        found = searchNear(searched, *lastFace + cv::Point(nearestEven(shiftAtSearch.x), nearestEven(shiftAtSearch.y)));
    if (found.empty())
        faceCascade.detectMultiScale(searched, found, 1.1, minFaceNeighbors,
                                     cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT, smallestFace,
                                     cv::Size(0, 0));
    const bool faceSeen = !found.empty();
    if (mouseDialog != nullptr)
        mouseDialog->requestFaceIndicator(faceSeen);

    std::lock_guard guard(sharedLock);
    const int cols = grayFrame.cols;
    const int rows = grayFrame.rows;
    previousFaces = std::move(faces);
    faces = std::move(found);
    faceFound = faceSeen;
    passesWithoutFace = faceSeen ? 0 : std::min(passesWithoutFace + 1, missedPassesForgiven + 1);
    if (faceSeen) {
        statusText.clear();
        faceEverDetected = true;
        const cv::Rect& face = faces.front();
        faceRect = featureRegionOf(face);
        if (needEqualize)
            equalizeRect = equalizeRegionOf(face, equalizeRect, cols, rows);
    } else {
        statusText = faceNotDetectedText;
        faceRect = deadReckoned(faceRect, meanDx, meanDy);
        if (needEqualize)
            equalizeRect = grownEqualizeRegion(equalizeRect, cols, rows);
    }
    faceRect = keptInsideFrame(faceRect, cols, rows);
    // The new region shows the searched frame: only the motion since then still applies.
    faceShift -= shiftAtSearch;

    if (needEqualize) {
        equalizeRect = keptInsideFrame(equalizeRect, cols, rows);
        // The clamp can leave a frame-sized region reaching 2 pixels past the border;
        // only the part inside the frame is equalised.
        const cv::Rect inside = equalizeRect & cv::Rect(0, 0, cols, rows);
        if (!inside.empty()) {
            equalizeBuffer = grayFrame(inside);
            cv::equalizeHist(equalizeBuffer, equalizeBuffer);
        }
    }
    setPatchSize(faceRect);
}

std::vector<cv::Rect> FaceTracker::searchNear(const cv::Mat& searched, const cv::Rect& face)
{
    const cv::Rect region = nearbyRegionOf(face, searched.cols, searched.rows);
    const cv::Size smallest(std::max(smallestFace.width, truncatedToInt(face.width * nearbySmallestShare)),
                            std::max(smallestFace.height, truncatedToInt(face.height * nearbySmallestShare)));
    const cv::Size largest(truncatedToInt(face.width * nearbyLargestShare),
                           truncatedToInt(face.height * nearbyLargestShare));
    std::vector<cv::Rect> found;
    if (region.width < smallest.width || region.height < smallest.height || largest.width < smallest.width)
        return found;
    faceCascade.detectMultiScale(searched(region), found, 1.1, minFaceNeighbors,
                                 cv::CASCADE_DO_CANNY_PRUNING | cv::CASCADE_FIND_BIGGEST_OBJECT, smallest, largest);
    for (cv::Rect& rect : found)
        rect += region.tl();
    return found;
}

bool FaceTracker::faceInView() const { return faceEverDetected && passesWithoutFace <= missedPassesForgiven; }

std::chrono::milliseconds FaceTracker::detectorSleep(int faceFrames, bool faceFound)
{
    // In 64 bits: faceFrames comes from config.xml unchecked, and the product must not overflow.
    const std::int64_t ms = std::int64_t{faceFrames} * (faceFound ? 100 : 20);
    return std::chrono::milliseconds(std::max<std::int64_t>(ms, 0));
}

void FaceTracker::runFaceDetector(const std::atomic<int>& faceFrames)
{
    while (engineAlive) {
        // An error of the pass must not end the program: it shows on the preview instead,
        // and the next pass tries again.
        try {
            detectFaces();
        } catch (const std::exception& error) {
            std::lock_guard guard(sharedLock);
            statusText = error.what();
        }
        // In slices, so that the exit does not wait out a long sleep.
        const auto wakeUp = std::chrono::steady_clock::now() + detectorSleep(faceFrames, faceFound);
        for (auto now = std::chrono::steady_clock::now(); engineAlive && now < wakeUp;
             now = std::chrono::steady_clock::now())
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(wakeUp - now, exitCheckPeriod));
    }
}
