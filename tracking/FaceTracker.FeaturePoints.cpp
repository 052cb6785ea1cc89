// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "tracking/OverlayColours.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Points of a rigid head differ from the set's median motion by the flow's noise on a webcam
// picture, well under a pixel; 1.5 px is a point that slides over the face.
constexpr float maxDisagreement = 1.5f;

// Corners are searched only inside the face region.
cv::Mat faceMask(const cv::Mat& frame, const cv::Rect& face)
{
    cv::Mat mask = cv::Mat::zeros(frame.size(), CV_8UC1);
    mask(face).setTo(255);
    return mask;
}

// A point's first update becomes the reference for its later motion.
void anchor(TrackedPoint& point)
{
    point.fresh = false;
    point.prevX = point.x;
    point.prevY = point.y;
}

float median(std::vector<float>& values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void refineCorners(const cv::Mat& gray, std::vector<cv::Point2f>& corners, const cv::TermCriteria& criteria)
{
    cv::cornerSubPix(gray, corners, cv::Size(10, 10), cv::Size(-1, -1), criteria);
}

}  // namespace

cv::Rect FaceTracker::searchCorners(int count, double quality)
{
    const cv::Rect face = movedFaceRect();
    minDistance = face.width / minDistRatio;
    corners.clear();
    cv::goodFeaturesToTrack(grayFrame, corners, count, quality, minDistance, faceMask(grayFrame, face), 3, 3, false,
                            0.04);
    return face;
}

bool FaceTracker::rebuildPoints()
{
    const cv::Rect face = searchCorners(maxCorners, 0.001);
    // Too few: try again on the next frame; the old points stay, not updated.
    if (static_cast<int>(corners.size()) < minCornersCount)
        return false;
    refineCorners(grayFrame, corners, subPixCriteria);

    contributingCount = static_cast<int>(corners.size());
    justInitialised = true;

    trackBox = trackRegionFor(face, grayFrame.cols, grayFrame.rows);
    setPatchSize(face);

    points.clear();
    for (const cv::Point2f& corner : corners)
        points.push_back(newPoint(corner));
    return true;
}

cv::Rect FaceTracker::movedFaceRect() const
{
    const cv::Rect moved = faceRect + cv::Point(nearestEven(faceShift.x), nearestEven(faceShift.y));
    return keptInsideFrame(moved, grayFrame.cols, grayFrame.rows);
}

void FaceTracker::setPatchSize(const cv::Rect& face)
{
    const float width = static_cast<float>(face.width) / patchDivisor;
    const float height = static_cast<float>(face.height) / patchDivisor;
    const float side = std::max({width, height, 1.0f});
    const float scale = std::max(std::clamp(largestPatch / side, smallestPatchShare, 1.0f), smallestPatch / side);
    patchWidth = width * scale;
    patchHeight = height * scale;
}

TrackedPoint FaceTracker::newPoint(cv::Point2f framePoint) const
{
    const auto x = static_cast<float>(framePoint.x - trackBox.x);
    const auto y = static_cast<float>(framePoint.y - trackBox.y);

    TrackedPoint point;
    point.box = cv::Rect2d(x - patchWidth * 0.5f, y - patchHeight * 0.5f, patchWidth, patchHeight);
    point.x = point.prevX = x;
    point.y = point.prevY = y;
    point.newborn = true;
    point.fresh = true;
    return point;
}

void FaceTracker::topUpPoints()
{
    const cv::Rect face = searchCorners(minCornersCount, 0.01);
    if (corners.empty())
        return;
    refineCorners(grayFrame, corners, subPixCriteria);

    // Existing boxes are compared by their centres, with the patch size they were made with.
    const auto centreX = static_cast<float>(patchWidth * 0.5 + trackBox.x);
    const auto centreY = static_cast<float>(patchHeight * 0.5 + trackBox.y);
    setPatchSize(face);
    const auto half = static_cast<float>(minDistance * 0.5);

    const auto left = static_cast<float>(face.x), right = static_cast<float>(face.x + face.width);
    const auto top = static_cast<float>(face.y), bottom = static_cast<float>(face.y + face.height);
    int added = 0;
    for (const cv::Point2f& corner : corners) {
        if (!(left < corner.x && corner.x < right && top < corner.y && corner.y < bottom))
            continue;
        if (points.empty())
            continue;  // a top-up never starts a set
        bool nearExisting = false;
        for (const TrackedPoint& point : points) {
            if (std::abs(centreX + point.box.x - corner.x) <= half
                && std::abs(centreY + point.box.y - corner.y) <= half) {
                nearExisting = true;
                break;
            }
        }
        if (nearExisting)
            continue;
        points.push_back(newPoint(corner));
        if (showVideoFlag)
            cv::circle(colorFrame, nearestPoint(corner), 3, overlay::orange, -1, cv::LINE_8);
        if (++added > 2)
            return;
    }
}

void FaceTracker::updateTrackers(cv::Mat& drawImage, const cv::Mat& trackImage)
{
    judgePoints(drawImage, followPoints(trackImage));
}

std::vector<char> FaceTracker::followPoints(const cv::Mat& trackImage)
{
    std::vector<cv::Point2f> from, to;
    for (const TrackedPoint& point : points)
        if (!point.newborn)
            from.push_back((point.box.tl() + point.box.br()) * 0.5);

    std::vector<cv::Mat> pyramid;
    // Copied, not a view of grayFrame: the next frame is converted into the same pixels.
    cv::buildOpticalFlowPyramid(trackImage, pyramid, flowWindow, flowLevels, true, cv::BORDER_REFLECT_101,
                                cv::BORDER_CONSTANT, false);
    std::vector<uchar> found(from.size(), 0);
    // A region of another size is another trackBox: its points were not on the last picture.
    if (!from.empty() && !previousPyramid.empty() && previousPyramid.front().size() == pyramid.front().size()) {
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(previousPyramid, pyramid, from, to, found, error, flowWindow, flowLevels);
    }
    previousPyramid = std::move(pyramid);

    std::vector<char> tracked(points.size(), 1);
    std::size_t followed = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TrackedPoint& point = points[i];
        if (point.newborn)
            continue;
        const std::size_t k = followed++;
        tracked[i] = found[k] != 0;
        if (tracked[i]) {
            point.box.x += to[k].x - from[k].x;
            point.box.y += to[k].y - from[k].y;
        }
    }
    return tracked;
}

void FaceTracker::judgePoints(cv::Mat& drawImage, const std::vector<char>& tracked)
{
    contributingCount = 0;
    sumDx = 0;
    sumDy = 0;
    const cv::Rect trackRegion = nearestRect(trackBox);

    // Every point's motion first: the set's median motion carries the face box between
    // detection passes, so that points moving with the head are not judged against where it was.
    std::vector<float> movesX, movesY;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TrackedPoint& point = points[i];
        point.x = static_cast<float>(point.box.x);
        point.y = static_cast<float>(point.box.y);
        const float dx = point.x - point.prevX, dy = point.y - point.prevY;
        if (tracked[i] && !point.fresh && std::abs(dx) <= patchWidth && std::abs(dy) <= patchWidth) {
            movesX.push_back(dx);
            movesY.push_back(dy);
        }
    }
    const cv::Point2f setMotion(median(movesX), median(movesY));
    faceShift += setMotion;
    const cv::Rect face = movedFaceRect();

    std::vector<TrackedPoint> kept;
    kept.reserve(points.size());
    bool anyMeasured = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TrackedPoint& point = points[i];
        // Judged with the current patch size, not the box's own.
        const int px = static_cast<int>(static_cast<int>(patchWidth * 0.5f + point.x) + trackBox.x);
        const int py = static_cast<int>(static_cast<int>(patchHeight * 0.5f + point.y) + trackBox.y);

        if (point.newborn) {
            // Taken on this very frame: there is no motion to judge yet. A set built on this
            // frame counts whole.
            point.newborn = false;
            if (tracked[i])
                anchor(point);
            if (justInitialised)
                ++contributingCount;
            kept.push_back(std::move(point));
            continue;
        }
        const bool leftFace = px < face.x || px > face.x + face.width || py < face.y || py > face.y + face.height;
        if (!tracked[i] || leftFace)
            continue;
        if (point.fresh) {  // the first update a point passes only anchors it
            anchor(point);
            kept.push_back(std::move(point));
            continue;
        }

        point.dx = point.x - point.prevX;
        point.dy = point.y - point.prevY;
        point.prevX = point.x;
        point.prevY = point.y;
        // A jump, or a point sliding against the rest of the set (noise, a tracker losing its
        // hold), is re-anchored and not counted: on a still head it would move the pointer.
        const bool jump = std::abs(point.dx) > patchWidth || std::abs(point.dy) > patchWidth;
        const bool against =
            std::abs(point.dx - setMotion.x) > maxDisagreement || std::abs(point.dy - setMotion.y) > maxDisagreement;
        if (!jump && !against) {
            sumDx += point.dx;
            sumDy += point.dy;
            ++contributingCount;
            anyMeasured = true;
            if (showVideoFlag) {
                if (point.dx > -patchWidth / 3 && point.dy > -patchHeight / 3) {
                    const cv::Point tip(static_cast<int>(point.dx * 10.0f + static_cast<float>(px)),
                                        static_cast<int>(point.dy * 10.0f + static_cast<float>(py)));
                    cv::arrowedLine(drawImage, {px, py}, tip, overlay::green, 1, cv::LINE_8, 0, 0.1);
                }
                cv::circle(drawImage, {px, py}, 3, overlay::green, -1, cv::LINE_8);
            }
        }
        kept.push_back(std::move(point));
    }
    points = std::move(kept);
    // Over the marks of every contributing point, as one drawing after each of them would be.
    if (anyMeasured)
        cv::rectangle(drawImage, trackRegion, overlay::green, 2, cv::LINE_8);

    outputMotion();

    // Arranged so that no minCornersCount (config.xml is not checked) can overflow.
    if (contributingCount + 2 < minCornersCount)
        needReinit = true;
    needTopUp = contributingCount - 3 < minCornersCount;
    justInitialised = false;
}
