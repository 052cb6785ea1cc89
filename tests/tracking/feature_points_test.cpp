// SPDX-License-Identifier: GPL-3.0-or-later
// Point update, erase, jump and count rules with scripted flow results; the flow itself on a
// shifted picture; top-up rules on a drawn frame whose corners are known.

#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "actuation/MouseDialog.h"
#include "tracking/OverlayColours.h"
#include "platform/VirtualPlatform.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <climits>

#include <deque>

namespace {

struct PointEngine {
    VirtualPlatform platform;
    MouseDialog mouseDialog{platform};
    FaceTracker tracker{platform};
    std::vector<char> found;  // the flow's verdict on each point

    // Face region (200, 150, 60, 60) inside the tracking region (170, 120, 120, 120).
    PointEngine()
    {
        tracker.mouseDialog = &mouseDialog;
        tracker.minCornersCount = 14;  // the thresholds below are stated for 14
        tracker.faceRect = {200, 150, 60, 60};
        tracker.trackBox = {170, 120, 120, 120};
        tracker.patchWidth = 30;
        tracker.patchHeight = 40;
        tracker.justInitialised = false;
        tracker.needReinit = false;
        tracker.screenWidth = 1920;
        tracker.screenHeight = 1080;
        tracker.colorFrame = cv::Mat::zeros(480, 640, CV_8UC3);
        tracker.grayFrame = cv::Mat::zeros(480, 640, CV_8UC1);
    }

    // A point last anchored at (prevX, prevY) that the flow took to a box at (x, y).
    void addPoint(float prevX, float prevY, double x, double y, bool ok = true, bool fresh = false,
                  bool newborn = false)
    {
        TrackedPoint point;
        point.box = cv::Rect2d(x, y, 30, 40);
        found.push_back(ok ? 1 : 0);
        point.prevX = prevX;
        point.prevY = prevY;
        point.fresh = fresh;
        point.newborn = newborn;
        tracker.points.push_back(point);
    }
    void update() { tracker.judgePoints(tracker.colorFrame, found); }
};

// Frame position of a box x: (int)((int)(15 + x) + 170); the face spans 200..260. Two
// companions set the set's median motion: still, or moving as the point does.
TEST(FeaturePoints, EachPointIsJudgedByTheRules)
{
    struct Case {
        const char* name;
        float prevX, prevY;
        double x, y;
        bool ok, newborn, fresh;
        bool kept, contributes;
        float anchorX, anchorY;  // prevX, prevY afterwards
        bool freshAfter;
        bool together = false;  // the companions move as the point would
    };
    const Case cases[] = {
        {"moves plausibly", 30, 30, 32, 29, true, false, false, true, true, 32, 29, false, true},
        {"moves against the set", 30, 30, 32, 29, true, false, false, true, false, 32, 29, false},
        {"a pixel off the set still counts", 30, 30, 31, 29, true, false, false, true, true, 31, 29, false},
        {"x jump over the patch width", 30, 30, 61, 30, true, false, false, true, false, 61, 30, false},
        {"y jump is judged against the width too", 30, 30, 30, 65, true, false, false, true, false, 30, 65, false},
        {"exactly the patch width is no jump", 30, 30, 60, 30, true, false, false, true, true, 60, 30, false, true},
        {"tracker lost", 30, 30, 32, 29, false, false, false, false, false, 0, 0, false},
        {"left the face on the right", 30, 30, 76, 30, true, false, false, false, false, 0, 0, false},
        {"on the face's right edge stays", 60, 30, 75, 30, true, false, false, true, true, 75, 30, false, true},
        {"left the face at the top", 30, 30, 30, 5, true, false, false, false, false, 0, 0, false},
        {"fresh point only anchors", 30, 30, 35, 31, true, false, true, true, false, 35, 31, false},
        {"fresh point that is lost goes", 30, 30, 35, 31, false, false, true, false, false, 0, 0, false},
        {"newborn point anchors where its tracker reports it", 30, 30, 28, 26, true, true, true, true, false, 28, 26,
         false},
        {"newborn point whose tracker fails stays, unanchored", 30, 30, 35, 31, false, true, true, true, false, 30, 30,
         true},
        {"newborn point outside the face stays", 30, 30, 76, 30, true, true, true, true, false, 76, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointEngine engine;
        engine.addPoint(c.prevX, c.prevY, c.x, c.y, c.ok, c.fresh, c.newborn);
        const double dx = c.together ? c.x - c.prevX : 0, dy = c.together ? c.y - c.prevY : 0;
        engine.addPoint(20, 20, 20 + dx, 20 + dy);
        engine.addPoint(40, 40, 40 + dx, 40 + dy);
        engine.update();

        ASSERT_EQ(engine.tracker.points.size(), c.kept ? 3u : 2u);
        EXPECT_EQ(engine.tracker.contributingCount, c.contributes ? 3 : 2);
        if (!c.kept)
            continue;
        const TrackedPoint& point = engine.tracker.points.front();
        EXPECT_FALSE(point.newborn);
        EXPECT_EQ(point.fresh, c.freshAfter);
        EXPECT_EQ(point.prevX, c.anchorX);
        EXPECT_EQ(point.prevY, c.anchorY);
        EXPECT_EQ(engine.tracker.sumDx, static_cast<float>((c.contributes ? c.x - c.prevX : 0) + 2 * dx));
        EXPECT_EQ(engine.tracker.sumDy, static_cast<float>((c.contributes ? c.y - c.prevY : 0) + 2 * dy));
    }
}

// Between detection passes the face box goes where the point set goes: a set that moves
// together keeps its points past the box's old edge; the box's move shows in faceShift.
TEST(FeaturePoints, FaceBoxMovesWithTheWholeSet)
{
    PointEngine engine;
    for (float x : {50.0f, 55.0f, 60.0f})  // frame x 235, 240, 245; moved by 20: 255..265
        engine.addPoint(x, 30, x + 20, 30);
    engine.update();
    EXPECT_EQ(engine.tracker.points.size(), 3u);
    EXPECT_EQ(engine.tracker.contributingCount, 3);
    EXPECT_EQ(engine.tracker.faceShift, cv::Point2f(20, 0));
    EXPECT_EQ(engine.tracker.movedFaceRect(), cv::Rect(220, 150, 60, 60));

    // A lone point moving off while the rest hold still still leaves the face.
    PointEngine alone;
    alone.addPoint(60, 30, 80, 30);
    alone.addPoint(20, 20, 20, 20);
    alone.addPoint(40, 40, 40, 40);
    alone.update();
    EXPECT_EQ(alone.tracker.points.size(), 2u);
    EXPECT_EQ(alone.tracker.faceShift, cv::Point2f(0, 0));
}

// A rebuilt set is not judged on the frame it was built: it counts whole, outputs no motion,
// and its points contribute from the next frame on.
TEST(FeaturePoints, RebuiltSetCountsWholeOnItsFirstFrame)
{
    PointEngine engine;
    engine.tracker.justInitialised = true;
    engine.addPoint(30, 30, 35, 31, false, true, true);
    engine.addPoint(20, 20, 18, 17, true, true, true);
    engine.update();
    EXPECT_EQ(engine.tracker.points.size(), 2u);
    EXPECT_EQ(engine.tracker.contributingCount, 2);
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, 0) << "no motion output";
}

TEST(FeaturePoints, ErasedPointsSuccessorIsStillVisited)
{
    PointEngine engine;
    engine.addPoint(30, 30, 32, 29, false);
    engine.addPoint(30, 30, 80, 30);
    engine.addPoint(30, 30, 31, 32);
    engine.update();
    ASSERT_EQ(engine.tracker.points.size(), 1u);
    EXPECT_EQ(engine.tracker.contributingCount, 1);
    EXPECT_EQ(engine.tracker.sumDx, 1.0f);
    EXPECT_EQ(engine.tracker.sumDy, 2.0f);
}

// minCornersCount 14: rebuild below 12 contributing points, top up below 17.
TEST(FeaturePoints, ContributingCountDecidesRebuildAndTopUp)
{
    struct Case {
        int contributing;
        bool reinit, topUp;
    };
    for (const Case& c : {Case{11, true, true}, Case{12, false, true}, Case{16, false, true}, Case{17, false, false}}) {
        SCOPED_TRACE(c.contributing);
        PointEngine engine;
        for (int i = 0; i < c.contributing; ++i)
            engine.addPoint(30, 30, 31, 30);
        engine.update();
        EXPECT_EQ(engine.tracker.contributingCount, c.contributing);
        EXPECT_EQ(engine.tracker.needReinit, c.reinit);
        EXPECT_EQ(engine.tracker.needTopUp, c.topUp);
    }
}

// config.xml is not checked: the thresholds hold at both ends of int.
TEST(FeaturePoints, ExtremeMinCornersCountDecidesWithoutOverflow)
{
    struct Case {
        int minCornersCount;
        bool reinit, topUp;
    };
    for (const Case& c : {Case{INT_MAX, true, true}, Case{INT_MIN, false, false}}) {
        SCOPED_TRACE(c.minCornersCount);
        PointEngine engine;
        engine.tracker.minCornersCount = c.minCornersCount;
        engine.addPoint(30, 30, 31, 30);
        engine.update();
        EXPECT_EQ(engine.tracker.needReinit, c.reinit);
        EXPECT_EQ(engine.tracker.needTopUp, c.topUp);
    }
}

// The frame step's decision is final: fewer than minCornersCount contributing points
// discard the set, otherwise a pending rebuild request is cancelled.
TEST(FeaturePoints, FrameStepDiscardsTooSmallASet)
{
    for (const int contributing : {13, 14}) {
        SCOPED_TRACE(contributing);
        PointEngine engine;
        engine.tracker.justInitialised = true;  // a set built on this frame counts whole
        for (int i = 0; i < contributing; ++i)
            engine.addPoint(30, 30, 31, 30, true, true, true);
        ASSERT_TRUE(engine.tracker.trackFrame());
        EXPECT_EQ(engine.tracker.needReinit, contributing < 14);
        EXPECT_EQ(engine.tracker.points.size(), contributing < 14 ? 0u : 14u);
    }
}

// A smooth random picture of the tracking region's size, and the same moved by (dx, dy).
cv::Mat texture(double dx = 0, double dy = 0)
{
    cv::Mat noise(120, 120, CV_8UC1);
    cv::RNG(7).fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(noise, noise, {0, 0}, 2.0);
    cv::normalize(noise, noise, 0, 255, cv::NORM_MINMAX);
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
    cv::Mat moved;
    cv::warpAffine(noise, moved, shift, noise.size(), cv::INTER_CUBIC, cv::BORDER_REFLECT);
    return moved;
}

// The flow moves each point's box with the picture, to fractions of a pixel; a point taken on
// this frame stays; nothing is followed without a last picture of the same region.
TEST(FeaturePoints, FlowMovesEachBoxWithThePicture)
{
    PointEngine engine;
    FaceTracker& tracker = engine.tracker;
    engine.addPoint(0, 0, 30, 30);
    engine.addPoint(0, 0, 50, 45);
    engine.addPoint(0, 0, 40, 35, true, true, true);
    // The region is a view of grayFrame, which the next frame overwrites.
    cv::Mat region = tracker.grayFrame(nearestRect(tracker.trackBox));
    texture().copyTo(region);
    EXPECT_EQ(tracker.followPoints(region), (std::vector<char>{0, 0, 1})) << "no last picture";
    EXPECT_EQ(tracker.points[0].box.x, 30);

    texture(2.25, -1.5).copyTo(region);
    EXPECT_EQ(tracker.followPoints(region), (std::vector<char>{1, 1, 1}));
    EXPECT_NEAR(tracker.points[0].box.x, 32.25, 0.1);
    EXPECT_NEAR(tracker.points[0].box.y, 28.5, 0.1);
    EXPECT_NEAR(tracker.points[1].box.x, 52.25, 0.1);
    EXPECT_NEAR(tracker.points[1].box.y, 43.5, 0.1);
    EXPECT_EQ(tracker.points[2].box, cv::Rect2d(40, 35, 30, 40));

    const cv::Mat otherRegion = tracker.grayFrame(cv::Rect(170, 120, 100, 100));
    EXPECT_EQ(tracker.followPoints(otherRegion), (std::vector<char>{0, 0, 1})) << "another region";
}

TEST(FeaturePoints, MarksOfContributingPoints)
{
    const cv::Vec3b green(50, 255, 50);
    PointEngine right;
    right.tracker.patchHeight = 30;
    right.addPoint(30, 30, 32, 30);  // right a little: circle at (217, 165), arrow to (237, 165)
    right.update();
    EXPECT_EQ(right.tracker.colorFrame.at<cv::Vec3b>(165, 217), green);
    EXPECT_EQ(right.tracker.colorFrame.at<cv::Vec3b>(165, 217 + 15), green) << "arrow of ten times the motion";
    EXPECT_EQ(right.tracker.colorFrame.at<cv::Vec3b>(120, 200), green) << "tracking region";

    PointEngine left;
    left.tracker.patchHeight = 30;
    left.addPoint(30, 30, 20, 30);  // left by a third of the patch: circle at (205, 165) only
    left.update();
    EXPECT_EQ(left.tracker.colorFrame.at<cv::Vec3b>(165, 205), green);
    EXPECT_NE(left.tracker.colorFrame.at<cv::Vec3b>(165, 205 - 15), green) << "no arrow for a fast leftward move";
}

TEST(FeaturePoints, TrackingRegionIsDrawnEvenWithoutVideo)
{
    PointEngine engine;
    engine.tracker.showVideoFlag = false;
    engine.addPoint(30, 30, 32, 30);
    engine.update();
    const cv::Mat& frame = engine.tracker.colorFrame;
    EXPECT_EQ(frame.at<cv::Vec3b>(120, 200), cv::Vec3b(50, 255, 50));
    EXPECT_EQ(frame.at<cv::Vec3b>(170, 217), cv::Vec3b(0, 0, 0)) << "no point mark";
}

// A frame with bright squares whose corners the top-up finds, one per square.
struct TopUpEngine : PointEngine {
    TopUpEngine(const std::vector<cv::Point>& squares)
    {
        tracker.faceRect = {200, 150, 200, 160};
        tracker.trackBox = trackRegionFor(tracker.faceRect, 640, 480);  // (100, 70, 400, 320)
        tracker.patchWidth = tracker.patchHeight = 1;                   // recomputed by the top-up
        tracker.subPixCriteria = {cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 6, 0.03};
        for (const cv::Point& square : squares)
            cv::rectangle(tracker.grayFrame, cv::Rect(square.x - 3, square.y - 3, 6, 6), 255, cv::FILLED);
    }
    // An existing point whose box centre, with the top-up's offsets, lies at (x, y).
    void existingAt(float x, float y)
    {
        TrackedPoint point;
        point.box = {x - 0.5 - tracker.trackBox.x, y - 0.5 - tracker.trackBox.y, 1, 1};
        tracker.points.push_back(point);
    }
    std::vector<cv::Point2f> addedFramePositions() const
    {
        std::vector<cv::Point2f> added;
        for (const TrackedPoint& point : tracker.points)
            if (point.fresh)
                added.push_back({point.x + static_cast<float>(tracker.trackBox.x),
                                 point.y + static_cast<float>(tracker.trackBox.y)});
        return added;
    }
};

bool near(cv::Point2f a, cv::Point b) { return std::abs(a.x - b.x) <= 5 && std::abs(a.y - b.y) <= 5; }

TEST(FeaturePoints, PatchIsHalfTheFaceWithinItsLimits)
{
    struct Case {
        cv::Rect face;
        float width, height;
    };
    // Largest box 54, smallest share 0.8 of the face's half, smallest box 40; the proportions
    // are the face's.
    for (const Case& c :
         {Case{{0, 0, 72, 80}, 36, 40}, Case{{0, 0, 108, 108}, 54, 54}, Case{{0, 0, 120, 120}, 54, 54},
          Case{{0, 0, 150, 120}, 60, 48}, Case{{0, 0, 200, 200}, 80, 80}, Case{{0, 0, 120, 150}, 48, 60},
          Case{{0, 0, 60, 60}, 40, 40}, Case{{0, 0, 60, 70}, 240.0f / 7, 40}, Case{{5, 7, 0, 0}, 0, 0}}) {
        PointEngine engine;
        engine.tracker.setPatchSize(c.face);
        EXPECT_FLOAT_EQ(engine.tracker.patchWidth, c.width) << c.face;
        EXPECT_FLOAT_EQ(engine.tracker.patchHeight, c.height) << c.face;
    }
}

TEST(FeaturePoints, TopUpAddsFreshPointsAwayFromExistingOnes)
{
    // minDistance = 200 / 4 = 50: an existing point hides corners within 25 pixels on both axes.
    const std::vector<cv::Point> squares{{250, 200}, {330, 200}, {250, 280}};
    TopUpEngine engine(squares);
    engine.existingAt(255, 204);  // hides the first square
    engine.existingAt(335, 240);  // near the second in x only: hides nothing
    engine.tracker.topUpPoints();

    const auto added = engine.addedFramePositions();
    ASSERT_EQ(added.size(), 2u);
    for (const cv::Point2f& point : added)
        EXPECT_FALSE(near(point, squares[0]));
    EXPECT_TRUE(near(added[0], squares[1]) || near(added[1], squares[1]));
    EXPECT_TRUE(near(added[0], squares[2]) || near(added[1], squares[2]));
    // The face's half, 100 × 80, shrunk as far as a box may: to 0.8 of it.
    EXPECT_FLOAT_EQ(engine.tracker.patchWidth, 80.0f);
    EXPECT_FLOAT_EQ(engine.tracker.patchHeight, 64.0f);
    for (const cv::Point2f& point : added)
        EXPECT_EQ(engine.tracker.colorFrame.at<cv::Vec3b>(nearestPoint(point)), cv::Vec3b(0, 79, 241))
            << "new-point mark";
}

TEST(FeaturePoints, TopUpAddsAtMostThree)
{
    TopUpEngine engine({{230, 180}, {300, 180}, {370, 180}, {230, 260}, {300, 260}, {370, 260}});
    engine.existingAt(390, 300);
    engine.tracker.topUpPoints();
    EXPECT_EQ(engine.addedFramePositions().size(), 3u);
    EXPECT_EQ(engine.tracker.points.size(), 4u);
}

TEST(FeaturePoints, TopUpNeverStartsASet)
{
    TopUpEngine engine({{250, 200}, {330, 200}});
    engine.tracker.topUpPoints();
    EXPECT_TRUE(engine.tracker.points.empty());
}

TEST(FeaturePoints, TopUpIgnoresCornersOutsideTheFace)
{
    TopUpEngine engine({{150, 200}, {250, 100}, {300, 240}});
    engine.existingAt(390, 300);
    engine.tracker.topUpPoints();
    const auto added = engine.addedFramePositions();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(near(added[0], {300, 240}));
}

TEST(FeaturePoints, TopUpPointContributesFromItsSecondUpdate)
{
    TopUpEngine engine({{300, 240}});
    engine.existingAt(390, 300);
    engine.tracker.topUpPoints();
    ASSERT_EQ(engine.tracker.points.size(), 2u);
    engine.tracker.points.erase(engine.tracker.points.begin());  // keep the new point alone

    const cv::Mat trackImage = engine.tracker.grayFrame(nearestRect(engine.tracker.trackBox));
    engine.tracker.updateTrackers(engine.tracker.colorFrame, trackImage);
    EXPECT_EQ(engine.tracker.contributingCount, 0);
    engine.tracker.updateTrackers(engine.tracker.colorFrame, trackImage);
    EXPECT_EQ(engine.tracker.contributingCount, 1);
}

}  // namespace
