/*
 * Keeps a set of feature points on the face and measures how they move from frame to frame.
 * rebuildPoints picks corners in faceRect and gives each its own MOSSE tracker; updateTrackers
 * then moves the points, drops lost ones, sums the motion ahead of outputMotion and raises
 * needReinit or needTopUp; topUpPoints adds a few corners to a thinned set. Boxes and positions
 * are relative to trackBox, which rebuildPoints fixes, so later images must be cut from grayFrame
 * with that same region. No function here takes sharedLock, so the caller must hold it.
 */
#include "FaceTracker.h"
#include "FrameGeometry.h"
#include "OverlayColours.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// Corners are searched only inside the face region.
cv::Mat faceMask(const cv::Mat& frame, const cv::Rect& face)
{
    // The face must lie inside the frame: OpenCV throws on a region that leaves the matrix.
    cv::Mat mask = cv::Mat::zeros(frame.size(), CV_8UC1);
    mask(face).setTo(255);
    return mask;
}

void refineCorners(const cv::Mat& gray, std::vector<cv::Point2f>& corners, const cv::TermCriteria& criteria)
{
    cv::cornerSubPix(gray, corners, cv::Size(10, 10), cv::Size(-1, -1), criteria);
}

}  // namespace

// On false, points, trackBox and the patch size are untouched, but corners and minDistance have
// already changed.
bool FaceTracker::rebuildPoints()
{
    const cv::Mat mask = faceMask(grayFrame, faceRect);
    minDistance = faceRect.width / minDistRatio;
    corners.clear();
    cv::goodFeaturesToTrack(grayFrame, corners, maxCorners, 0.001, minDistance, mask, 3, 3, false, 0.04);
    // Too few: try again on the next frame; the old points stay, not updated.
    if (static_cast<int>(corners.size()) < minCornersCount)
        return false;
    refineCorners(grayFrame, corners, subPixCriteria);

    contributingCount = static_cast<int>(corners.size());
    // Replaces the whole set and its trackers; entry i of points belongs to entry i of corners.
    points.assign(corners.size(), TrackedPoint{});
    justInitialised = true;

    // The region and patch size come before the loop because initPointTracker uses both. A 100 by
    // 100 face at (200, 150) in a 640 by 480 frame gives a 200 by 200 region at (150, 100).
    trackBox = trackRegionFor(faceRect, grayFrame.cols, grayFrame.rows);
    patchWidth = faceRect.width / patchDivisor;
    patchHeight = faceRect.height / patchDivisor;

    const cv::Mat trackImage = grayFrame(nearestRect(trackBox));
    for (int i = 0; i < static_cast<int>(corners.size()); ++i)
        initPointTracker(i, trackImage);
    return true;
}

void FaceTracker::initPointTracker(int index, const cv::Mat& trackImage)
{
    cv::Point2f& corner = corners[index];
    // Overwrites the corner itself, so from here on corners holds crop coordinates, not frame
    // coordinates.
    corner = {static_cast<float>(corner.x - trackBox.x), static_cast<float>(corner.y - trackBox.y)};

    TrackedPoint& point = points[index];
    point.tracker = cv::legacy::TrackerMOSSE::create();
    point.box = cv::Rect2d(corner.x - patchWidth * 0.5f, corner.y - patchHeight * 0.5f, patchWidth, patchHeight);
    point.fresh = false;
    point.x = point.prevX = corner.x;
    point.y = point.prevY = corner.y;
    point.tracker->init(trackImage, point.box);
}

void FaceTracker::addPointTracker(cv::Point2f point, const cv::Mat& trackImage)
{
    const auto x = static_cast<float>(point.x - trackBox.x);
    const auto y = static_cast<float>(point.y - trackBox.y);

    TrackedPoint added;
    added.tracker = cv::legacy::TrackerMOSSE::create();
    added.box = cv::Rect2d(x - patchWidth * 0.5f, y - patchHeight * 0.5f, patchWidth, patchHeight);
    added.tracker->init(trackImage, added.box);
    added.x = added.prevX = x;
    added.y = added.prevY = y;
    // x and prevX hold the patch centre here, while an update stores the box's left edge; the flag
    // makes the first update reset that baseline instead of counting the difference as motion.
    added.fresh = true;
    points.push_back(added);
}

void FaceTracker::topUpPoints()
{
    const cv::Mat mask = faceMask(grayFrame, faceRect);
    minDistance = faceRect.width / minDistRatio;
    corners.clear();
    // The quality threshold is ten times stricter than in rebuildPoints, so only clearly marked
    // corners join a running set.
    cv::goodFeaturesToTrack(grayFrame, corners, minCornersCount, 0.01, minDistance, mask, 3, 3, false, 0.04);
    if (corners.empty())
        return;
    refineCorners(grayFrame, corners, subPixCriteria);

    // Existing boxes are compared by their centres, with the patch size they were made with.
    const auto centreX = static_cast<float>(patchWidth * 0.5 + trackBox.x);
    const auto centreY = static_cast<float>(patchHeight * 0.5 + trackBox.y);
    patchWidth = faceRect.width / patchDivisor;
    patchHeight = faceRect.height / patchDivisor;
    // A corner is too near when both its offsets are within half the spacing: with minDistance 20,
    // one 8 px right and 9 px down is refused, one 12 px right is not.
    const auto half = static_cast<float>(minDistance * 0.5);

    const cv::Mat trackImage = grayFrame(nearestRect(trackBox));
    const auto left = static_cast<float>(faceRect.x), right = static_cast<float>(faceRect.x + faceRect.width);
    const auto top = static_cast<float>(faceRect.y), bottom = static_cast<float>(faceRect.y + faceRect.height);
    int added = 0;
    for (const cv::Point2f& corner : corners) {
        // Checked again despite the mask, since sub-pixel refinement can push a corner over the
        // border.
        if (!(left < corner.x && corner.x < right && top < corner.y && corner.y < bottom))
            continue;
        if (points.empty())
            continue;  // a top-up never starts a set
        bool nearExisting = false;
        for (const TrackedPoint& point : points) {
            if (std::abs(centreX + point.box.x - corner.x) <= half && std::abs(centreY + point.box.y - corner.y) <= half) {
                nearExisting = true;
                break;
            }
        }
        if (nearExisting)
            continue;
        addPointTracker(corner, trackImage);
        if (showVideoFlag)
            cv::circle(colorFrame, nearestPoint(corner), 3, overlay::orange, -1, cv::LINE_8);
        // Returns after the third addition, which bounds the trackers created in one call.
        if (++added > 2)
            return;
    }
}

void FaceTracker::updateTrackers(cv::Mat& drawImage, const cv::Mat& trackImage)
{
    contributingCount = 0;
    sumDx = 0;
    sumDy = 0;
    const cv::Rect trackRegion = nearestRect(trackBox);

    for (auto it = points.begin(); it != points.end();) {
        TrackedPoint& point = *it;
        const bool ok = point.tracker->update(trackImage, point.box);
        point.x = static_cast<float>(point.box.x);
        point.y = static_cast<float>(point.box.y);
        // Judged with the current patch size, not the box's own.
        const int px = static_cast<int>(static_cast<int>(patchWidth * 0.5f + point.x) + trackBox.x);
        const int py = static_cast<int>(static_cast<int>(patchHeight * 0.5f + point.y) + trackBox.y);

        // faceRect is in frame coordinates, hence the trackBox offset in px and py; a centre
        // exactly on the border still counts as inside.
        const bool leftFace = px < faceRect.x || px > faceRect.x + faceRect.width || py < faceRect.y ||
                              py > faceRect.y + faceRect.height;
        if (!ok || leftFace) {
            it = points.erase(it);
            continue;
        }
        // Advancing here lets each continue below move on; the reference stays valid because
        // nothing is erased after this.
        ++it;

        if (point.fresh) {  // a topped-up point contributes from its second update on
            point.fresh = false;
            point.prevX = point.x;
            point.prevY = point.y;
            continue;
        }
        point.dx = point.x - point.prevX;
        point.dy = point.y - point.prevY;
        point.prevX = point.x;
        point.prevY = point.y;
        if (std::abs(point.dx) > patchWidth || std::abs(point.dy) > patchWidth)
            continue;  // a jump: re-anchored, not counted

        sumDx += point.dx;
        sumDy += point.dy;
        ++contributingCount;
        if (showVideoFlag) {
            // On the first update after a rebuild a still point shows minus half a patch, as prevX
            // was the centre and x is now the left edge. With a 60 px patch that is -30, below the
            // limit of -20, so no arrow is drawn.
            if (point.dx > -patchWidth / 3 && point.dy > -patchHeight / 3) {
                const cv::Point tip(static_cast<int>(point.dx * 10.0f + static_cast<float>(px)),
                                    static_cast<int>(point.dy * 10.0f + static_cast<float>(py)));
                cv::arrowedLine(drawImage, {px, py}, tip, overlay::green, 1, cv::LINE_8, 0, 0.1);
            }
            cv::circle(drawImage, {px, py}, 3, overlay::green, -1, cv::LINE_8);
        }
        cv::rectangle(drawImage, trackRegion, overlay::green, 2, cv::LINE_8);
    }

    // Runs even when no point contributed, so the count and both sums can be zero here.
    outputMotion();

    // Arranged so that no minCornersCount (config.xml is not checked) can overflow.
    if (contributingCount + 2 < minCornersCount)
        needReinit = true;
    // With a minimum of 10, seven or fewer contributing points ask for a rebuild and twelve or
    // fewer for a top-up, so both flags can be set together.
    needTopUp = contributingCount - 3 < minCornersCount;
    // Cleared only after outputMotion, so the flag is still set during the first update that
    // follows a rebuild.
    justInitialised = false;
}
