// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "tracking/OverlayColours.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {
// Landmarks of the 68-point face numbering used by the smile test.
constexpr int noseBridgeTop = 27;
constexpr int noseTip = 30;
constexpr int leftEyeOuter = 36;
constexpr int rightEyeOuter = 45;
constexpr int leftMouthCorner = 48;
constexpr int rightMouthCorner = 54;

// Frames come every few tens of milliseconds; a gap this long is the whole program or its
// camera standing still (platform ticks are 100 ns).
constexpr std::int64_t longestDispatchGapTicks = 500 * 10'000;

// The lower half of a face rectangle; the half height is rounded to the nearest even.
cv::Rect mouthRegionOf(const cv::Rect& base)
{
    const int h2 = nearestEven(static_cast<float>(base.height) * 0.5f);
    return {base.x, base.y + h2, base.width, h2 - 1};
}

// q turned by psi about the pivot, rounded to whole pixels.
cv::Point rotatedAbout(cv::Point2f q, cv::Point2f pivot, double psi)
{
    const float u = q.x - pivot.x;
    const float v = q.y - pivot.y;
    const auto x = static_cast<float>(std::cos(psi) * u - std::sin(psi) * v);
    const auto y = static_cast<float>(std::sin(psi) * u + std::cos(psi) * v);
    return {nearestEven(x + pivot.x), nearestEven(y + pivot.y)};
}
}  // namespace

// Called by the frame step with sharedLock held.
FaceTracker::SmileInput FaceTracker::takeSmileInput()
{
    SmileInput input;
    const bool geometric = detectSmileGeoFlag && faceFound;
    if (!detectSmileAIFlag && !geometric)
        return input;
    input.gray = grayFrame.clone();
    if (faceFound && !faces.empty())
        input.mouthBase = faces.front();
    else
        input.mouthBase = needEqualize ? equalizeRect : faceRect;
    if (geometric) {
        if (faces.empty())
            faces = previousFaces;
        input.faces = faces;
    }
    return input;
}

void FaceTracker::detectSmileCascade(const SmileInput& input)
{
    const cv::Rect mouth = mouthRegionOf(input.mouthBase);
    smileCascade.detectMultiScale(input.gray(mouth), smiles, 1.1, minNeighborsSmileDetector,
                                  cv::CASCADE_SCALE_IMAGE | cv::CASCADE_FIND_BIGGEST_OBJECT, cv::Size(30, 30),
                                  cv::Size(0, 0));
    aiSmile = !smiles.empty();
    if (!showVideoFlag)
        return;
    for (const cv::Rect& smile : smiles)
        cv::rectangle(colorFrame, cv::Rect(mouth.x + smile.x, mouth.y + smile.y, smile.width, smile.height),
                      overlay::red, 2, cv::LINE_8);
}

cv::Mat FaceTracker::faceCells(const SmileInput& input) const
{
    cv::Mat cells;
    if (input.faces.empty())
        return cells;
    // The face's middle in whole multiples of the grid: cv::resize averages those some ten
    // times faster than other sizes.
    const cv::Rect face = input.faces.front();
    const cv::Size kept(face.width - face.width % fitCellGrid.width, face.height - face.height % fitCellGrid.height);
    const cv::Rect area(face.x + (face.width - kept.width) / 2, face.y + (face.height - kept.height) / 2, kept.width,
                        kept.height);
    if (area.empty() || (area & cv::Rect(0, 0, input.gray.cols, input.gray.rows)) != area)
        return cells;
    cv::resize(input.gray(area), cells, fitCellGrid, 0, 0, cv::INTER_AREA);
    return cells;
}

void FaceTracker::fitLandmarksAndTestSmile(const SmileInput& input)
{
    const cv::Mat cells = faceCells(input);
    const bool sameFace = landmarksFitted && !cells.empty() && !fittedCells.empty() && input.faces.size() == 1
                          && input.faces.front() == fittedFace
                          && cv::norm(cells, fittedCells, cv::NORM_INF) <= fitCellTolerance;
    if (!sameFace) {
        landmarksFitted = facemark->fit(input.gray, input.faces, landmarks);
        fittedCells = landmarksFitted ? cells : cv::Mat();
        fittedFace = input.faces.empty() ? cv::Rect() : input.faces.front();
    }
    if (landmarksFitted && !landmarks.empty())
        measureSmileGeometry(colorFrame, landmarks.front());
}

void FaceTracker::measureSmileGeometry(cv::Mat& drawImage, const std::vector<cv::Point2f>& p)
{
    if (p.size() != 68)
        return;
    const int eyeSpan = static_cast<int>(p[rightEyeOuter].x - p[leftEyeOuter].x);
    if (eyeSpan == 0)
        return;  // a collapsed fit; it would poison the proportion filter for good

    // Signed angle at the nose tip between the two mouth corners.
    const cv::Point2f nose = p[noseTip];
    const double ax = static_cast<double>(nose.x) - p[leftMouthCorner].x;
    const double ay = static_cast<double>(nose.y) - p[leftMouthCorner].y;
    const double bx = static_cast<double>(nose.x) - p[rightMouthCorner].x;
    const double by = static_cast<double>(nose.y) - p[rightMouthCorner].y;
    const float theta = atan2f(static_cast<float>(ax * by - ay * bx), static_cast<float>(ax * bx + ay * by));
    const int rawAngle = -static_cast<int>(std::floor(theta * 180 / std::numbers::pi + 0.5));
    smileAngle = static_cast<int>(angleFilter.update(rawAngle));

    // A head tilted up or down shortens the nose against the eye span and widens the angle.
    const int noseLength = static_cast<int>(p[noseTip].y - p[noseBridgeTop].y);
    const float r = static_cast<float>(noseLength) / static_cast<float>(eyeSpan);
    const auto factor = static_cast<float>((r * 13.054) * r - r * 7.8506 + 1.7604);
    pitchFactor = static_cast<float>(pitchFilter.update(factor));

    const float alpha = static_cast<float>(smileAngle) / pitchFactor;
    halfDeficit = (static_cast<float>(smilingTriggerAngle) - alpha) * 0.5f;
    geoSmile = alpha > static_cast<float>(smilingTriggerAngle);
    if (!showVideoFlag)
        return;

    // Guides: where the mouth corners would sit at exactly the trigger angle.
    const double phi = halfDeficit * 0.017453292519444445;
    leftGuide = rotatedAbout(p[leftMouthCorner], nose, phi);
    rightGuide = rotatedAbout(p[rightMouthCorner], nose, -phi);
    const cv::Point noseTipPixel = nearestPoint(nose);
    const cv::Scalar& guideColour = geoSmile ? overlay::red : overlay::green;
    const int guideThickness = geoSmile ? 3 : 1;
    cv::line(drawImage, noseTipPixel, leftGuide, guideColour, guideThickness, cv::LINE_8);
    cv::line(drawImage, noseTipPixel, rightGuide, guideColour, guideThickness, cv::LINE_8);
    cv::arrowedLine(drawImage, noseTipPixel, nearestPoint(p[leftMouthCorner]), overlay::orange, 1, cv::LINE_8, 0, 0.1);
    cv::arrowedLine(drawImage, noseTipPixel, nearestPoint(p[rightMouthCorner]), overlay::orange, 1, cv::LINE_8, 0, 0.1);
}

void FaceTracker::dispatchTriggers()
{
    if (mouseDialog == nullptr)
        return;
    // Time in which no frame measured the head (the machine stood still, the camera sent
    // nothing, the points could not be rebuilt) shows neither a head held still nor a smile:
    // the timing starts over.
    const std::int64_t now = platform.ticks();
    if (now - lastDispatchTicks > longestDispatchGapTicks)
        mouseDialog->restartTriggerTimers();

    // Nobody in front of the camera: a still scene is not a user dwelling.
    if (!faceInView()) {
        mouseDialog->onFaceAbsent();
        return;
    }
    // No point measured the head in this frame (its points are being rebuilt): it counts neither
    // way. A frame or two of it is bridged, so a rebuild does not cost the user their dwell.
    if (contributingCount == 0)
        return;
    lastDispatchTicks = now;
    if (detectDwellFlag) {
        float faceWidth;
        {
            std::lock_guard guard(sharedLock);
            faceWidth = static_cast<float>(faceRect.width);
        }
        // Motion as large as the face itself is not a head held still.
        if (faceWidth > motionMagnitude)
            mouseDialog->onDwellStep(motionMagnitude);
        return;
    }
    const bool smiling = aiSmile || geoSmile;
    if (isQuickClick)
        mouseDialog->onQuickSmileStep(smiling);
    else
        mouseDialog->onSmileStep(smiling);
}
