// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "tracking/Truncate.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

namespace {
constexpr auto exitCheckPeriod = std::chrono::milliseconds(100);
// A turned or shaded face can escape a pass or two; a user who left stays unfound. The passes
// after a miss come every faceFrames × 20 ms (plus the search): the face is out of view a few
// tenths of a second after the last pass that found it.
constexpr int missedPassesForgiven = 2;

cv::Point2d centreOf(const cv::Rect& r) { return (cv::Point2d(r.tl()) + cv::Point2d(r.br())) * 0.5; }

// The cascade lists its faces in an order that depends on its threads, whatever its flags ask,
// so the face followed is chosen here and put first. The position breaks ties, so that a
// frame always gives the same choice.
void putFirst(std::vector<cv::Rect>& faces, const std::function<double(const cv::Rect&)>& rank)
{
    std::sort(faces.begin(), faces.end(), [&](const cv::Rect& a, const cv::Rect& b) {
        return std::tuple(rank(a), a.y, a.x, a.width) < std::tuple(rank(b), b.y, b.x, b.width);
    });
}

// The user sits nearest the camera: the biggest face of the frame.
void putBiggestFirst(std::vector<cv::Rect>& faces)
{
    putFirst(faces, [](const cv::Rect& r) { return -static_cast<double>(r.area()); });
}

// Near the face followed so far, the one nearest where it was is still that face.
void putNearestFirst(std::vector<cv::Rect>& faces, const cv::Rect& last)
{
    const cv::Point2d lastCentre = centreOf(last);
    putFirst(faces, [&](const cv::Rect& r) { return cv::norm(centreOf(r) - lastCentre); });
}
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
    if (lastFace) {
        const cv::Rect expected = *lastFace + cv::Point(nearestEven(shiftAtSearch.x), nearestEven(shiftAtSearch.y));
        found = searchNear(searched, expected);
        putNearestFirst(found, expected);
    }
    if (found.empty()) {
        faceCascade.detectMultiScale(searched, found, 1.1, minFaceNeighbors, cv::CASCADE_DO_CANNY_PRUNING, smallestFace,
                                     cv::Size(0, 0));
        putBiggestFirst(found);
    }
    const bool faceSeen = !found.empty();

    std::lock_guard guard(sharedLock);
    // The camera went while this pass searched: its result describes no current picture.
    if (grayFrame.empty())
        return;
    if (mouseDialog != nullptr)
        mouseDialog->requestFaceIndicator(faceSeen);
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
    faceCascade.detectMultiScale(searched(region), found, 1.1, minFaceNeighbors, cv::CASCADE_DO_CANNY_PRUNING, smallest,
                                 largest);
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
