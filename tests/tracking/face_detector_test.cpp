// SPDX-License-Identifier: GPL-3.0-or-later
// Detection passes on real frames: face region, status, indicator hand-over, dead reckoning,
// equalisation.

#include "tests/support/EngineFixture.h"
#include "tracking/FrameGeometry.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

cv::Mat grey(const cv::Mat& bgr)
{
    cv::Mat out;
    cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY);
    return out;
}

cv::Mat faceFrame(const std::string& text = "width 220\n0 0 0 1 0 0 1")
{
    return facesim::Simulator(0, script(text), {640, 480}, 30.0).frame(0).image;
}

cv::Mat emptyScene()
{
    cv::Mat frame(480, 640, CV_8UC1);
    cv::randu(frame, 90, 140);  // a plain wall with sensor noise
    return frame;
}

TEST(FaceDetector, FaceGivesItsFeatureRegionAndIdleIndicator)
{
    Engine engine;
    engine.tracker.grayFrame = grey(faceFrame());
    engine.tracker.statusText = engine.tracker.faceNotDetectedText;
    engine.mouseDialog.showNoFace();
    engine.tracker.detectFaces();

    ASSERT_EQ(engine.tracker.faces.size(), 1u);
    const cv::Rect face = engine.tracker.faces[0];
    EXPECT_TRUE(engine.tracker.faceFound);
    EXPECT_TRUE(engine.tracker.faceEverDetected);
    EXPECT_EQ(engine.tracker.statusText, "");
    EXPECT_EQ(engine.tracker.faceRect, featureRegionOf(face));
    // The patch comes from the new region: the face's half, shrunk (a 220-px face's half is
    // wider than the largest box) with its proportions kept.
    const float half = engine.tracker.faceRect.width / 2.0f;
    EXPECT_LT(engine.tracker.patchWidth, half);
    EXPECT_GE(engine.tracker.patchWidth, half * engine.tracker.smallestPatchShare);
    EXPECT_FLOAT_EQ(engine.tracker.patchWidth * engine.tracker.faceRect.height,
                    engine.tracker.patchHeight * engine.tracker.faceRect.width);
    // A webcam-sized face in the middle of the frame.
    EXPECT_NEAR(face.x + face.width / 2, 320, 30);
    EXPECT_GT(face.width, 150);

    // The indicator changes on the user-interface thread, not in the pass.
    EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(ProgressState::NoFace));
    engine.platform.runPosted();
    EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(ProgressState::Idle));
}

TEST(FaceDetector, NoFaceCarriesTheRegionAlongAndShowsTheStatus)
{
    Engine engine;
    engine.tracker.grayFrame = emptyScene();
    engine.tracker.faceEverDetected = true;
    engine.tracker.faces = {{100, 100, 200, 200}};
    engine.tracker.faceRect = {300, 200, 100, 110};
    engine.tracker.meanDx = 4.6f;
    engine.tracker.meanDy = -1.5f;
    engine.tracker.detectFaces();

    EXPECT_FALSE(engine.tracker.faceFound);
    EXPECT_TRUE(engine.tracker.faceEverDetected);
    EXPECT_TRUE(engine.tracker.faces.empty());
    EXPECT_EQ(engine.tracker.previousFaces, std::vector<cv::Rect>{cv::Rect(100, 100, 200, 200)});
    EXPECT_EQ(engine.tracker.statusText, "Face not detected");
    EXPECT_EQ(engine.tracker.faceRect, cv::Rect(304, 198, 100, 110));
    // Half the carried region, 50 × 55, brought to the largest box.
    EXPECT_FLOAT_EQ(engine.tracker.patchWidth, 50.0f * 54.0f / 55.0f);
    EXPECT_FLOAT_EQ(engine.tracker.patchHeight, 54.0f);

    engine.platform.runPosted();
    EXPECT_EQ(engine.mouseDialog.progressState, static_cast<int>(ProgressState::NoFace));
}

// Whether a user is there, pass by pass: a face missed by a pass or two is still in view; a
// third miss in a row ends it until a pass finds one again.
TEST(FaceDetector, FaceStaysInViewThroughTwoMissedPassesOnly)
{
    Engine engine;
    EXPECT_FALSE(engine.tracker.faceInView()) << "before any pass";
    const cv::Mat face = grey(faceFrame());
    struct Pass {
        bool faceShown, inView;
    };
    for (const Pass& pass : {Pass{false, false}, Pass{true, true}, Pass{false, true}, Pass{false, true},
                             Pass{false, false}, Pass{false, false}, Pass{true, true}, Pass{false, true}}) {
        engine.tracker.grayFrame = pass.faceShown ? face.clone() : emptyScene();
        engine.tracker.detectFaces();
        ASSERT_EQ(engine.tracker.faceFound, pass.faceShown);
        EXPECT_EQ(engine.tracker.faceInView(), pass.inView) << engine.tracker.passesWithoutFace << " passes missed";
    }
}

TEST(FaceDetector, OnlyTheFirstOfSeveralFacesIsUsed)
{
    Engine engine;
    engine.tracker.grayFrame = grey(faceFrame("width 200\nsecond 160 10 0.7\n0 -130 0 1 0 0 1"));
    engine.tracker.detectFaces();
    ASSERT_EQ(engine.tracker.faces.size(), 2u);
    EXPECT_EQ(engine.tracker.faceRect, featureRegionOf(engine.tracker.faces[0]));
}

// The user is the biggest face, nearest the camera: the face followed in every run, whatever
// order the cascade's threads list the faces in.
TEST(FaceDetector, TheBiggestOfTwoFacesIsFollowedEveryTime)
{
    const facesim::Frame frame =
        facesim::Simulator(0, script("width 200\nsecond 160 10 0.7\n0 -130 0 1 0 0 1"), {640, 480}, 30.0).frame(0);
    const cv::Point2d user = cv::Point2d(320, 240) + frame.truth.pose.shift;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        Engine engine;
        engine.tracker.grayFrame = grey(frame.image);
        engine.tracker.detectFaces();
        ASSERT_EQ(engine.tracker.faces.size(), 2u);
        const cv::Rect followed = engine.tracker.faces[0];
        EXPECT_GT(followed.area(), engine.tracker.faces[1].area());
        EXPECT_LT(cv::norm((cv::Point2d(followed.tl()) + cv::Point2d(followed.br())) * 0.5 - user), followed.width / 4);
        EXPECT_EQ(engine.tracker.faceRect, featureRegionOf(followed));
    }
}

// A pass after one that found a face searches near it first, moved as the points moved since:
// it keeps to the face it followed, even where a whole-frame search would put another first.
TEST(FaceDetector, PassKeepsToTheFaceFoundNearTheLastOne)
{
    Engine engine;
    engine.tracker.grayFrame = grey(faceFrame("width 200\nsecond 160 10 0.7\n0 -130 0 1 0 0 1"));
    engine.tracker.detectFaces();
    ASSERT_EQ(engine.tracker.faces.size(), 2u);
    const cv::Rect first = engine.tracker.faces[0], second = engine.tracker.faces[1];

    engine.tracker.faces = {second - cv::Point(12, 6)};
    engine.tracker.faceShift = {12.4f, 5.6f};
    engine.tracker.detectFaces();
    ASSERT_EQ(engine.tracker.faces.size(), 1u);
    EXPECT_LE(cv::norm(engine.tracker.faces[0].tl() - second.tl()), 4.0);
    EXPECT_NEAR(engine.tracker.faces[0].width, second.width, second.width / 10);
    EXPECT_EQ(engine.tracker.faceRect, featureRegionOf(engine.tracker.faces[0]));

    // Where the last face was, nothing now: the whole frame is searched.
    engine.tracker.faces = {{5, 5, 90, 90}};
    engine.tracker.faceShift = {0, 0};
    engine.tracker.detectFaces();
    ASSERT_EQ(engine.tracker.faces.size(), 2u);
    EXPECT_EQ(engine.tracker.faces[0], first);
}

TEST(FaceDetector, EqualisesOnlyAroundTheFace)
{
    Engine engine;
    engine.tracker.needEqualize = true;
    engine.tracker.equalizeRect = {100, 100, 50, 50};
    const cv::Mat before = grey(faceFrame());
    engine.tracker.grayFrame = before.clone();
    engine.tracker.detectFaces();

    ASSERT_TRUE(engine.tracker.faceFound);
    const cv::Rect face = engine.tracker.faces[0];
    const cv::Rect region = keptInsideFrame(equalizeRegionOf(face, {100, 100, 50, 50}, 640, 480), 640, 480);
    EXPECT_EQ(engine.tracker.equalizeRect, region);

    cv::Mat expected = before.clone();
    cv::equalizeHist(before(region), expected(region));
    EXPECT_EQ(cv::norm(engine.tracker.grayFrame, expected, cv::NORM_INF), 0.0);
}

// A region grown to the frame's width that the clamp moves 2 pixels past the border used to
// fail the cut; only the part inside the frame is equalised.
TEST(FaceDetector, EqualisationRegionPastTheBorderIsCutToTheFrame)
{
    Engine engine;
    engine.tracker.needEqualize = true;
    engine.tracker.equalizeRect = {5, 5, 639, 479};
    const cv::Mat before = emptyScene();
    engine.tracker.grayFrame = before.clone();
    ASSERT_NO_THROW(engine.tracker.detectFaces());

    EXPECT_EQ(engine.tracker.equalizeRect, cv::Rect(2, 2, 640, 480));
    cv::Mat expected = before.clone();
    const cv::Rect inside(2, 2, 638, 478);
    cv::equalizeHist(before(inside), expected(inside));
    EXPECT_EQ(cv::norm(engine.tracker.grayFrame, expected, cv::NORM_INF), 0.0);
}

TEST(FaceDetector, NoPassBeforeTheFirstFrame)
{
    Engine engine;
    engine.tracker.faceRect = {213, 160, 213, 160};
    engine.tracker.detectFaces();
    EXPECT_EQ(engine.tracker.faceRect, cv::Rect(213, 160, 213, 160));
    EXPECT_EQ(engine.tracker.statusText, "");
    EXPECT_TRUE(engine.platform.posted.empty());
}

TEST(FaceDetector, ThreadEndsWithTheEngine)
{
    Engine engine;
    engine.tracker.grayFrame = emptyScene();
    const std::atomic<int> faceFrames{1};

    engine.tracker.engineAlive = false;
    engine.tracker.runFaceDetector(faceFrames);
    EXPECT_EQ(engine.tracker.statusText, "") << "no pass once the engine has ended";

    engine.tracker.engineAlive = true;
    std::thread detector([&] { engine.tracker.runFaceDetector(faceFrames); });
    const auto passDone = [&] {
        std::lock_guard guard(engine.platform.lock);
        return !engine.platform.posted.empty();
    };
    const bool passed = waitUntil(passDone);
    engine.tracker.engineAlive = false;
    detector.join();
    ASSERT_TRUE(passed) << "no detection pass within 10 s";
    EXPECT_FALSE(engine.tracker.faceFound);
}

// faceFrames comes from config.xml unchecked.
TEST(FaceDetector, SleepIsTheProductOfAnyFaceFramesAndNeverNegative)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(FaceTracker::detectorSleep(5, true), milliseconds(500));
    EXPECT_EQ(FaceTracker::detectorSleep(5, false), milliseconds(100));
    EXPECT_EQ(FaceTracker::detectorSleep(INT_MAX, true), milliseconds(INT_MAX * 100LL));
    EXPECT_EQ(FaceTracker::detectorSleep(INT_MAX, false), milliseconds(INT_MAX * 20LL));
    EXPECT_EQ(FaceTracker::detectorSleep(-3, true), milliseconds(0));
    EXPECT_EQ(FaceTracker::detectorSleep(INT_MIN, false), milliseconds(0));
}

// Twenty days of sleep after a pass: the exit does not wait for them.
TEST(FaceDetector, ThreadInALongSleepEndsWithTheEngine)
{
    Engine engine;
    engine.tracker.grayFrame = emptyScene();
    const std::atomic<int> faceFrames{20'000'000};
    std::thread detector([&] { engine.tracker.runFaceDetector(faceFrames); });
    const auto passDone = [&] {
        std::lock_guard guard(engine.platform.lock);
        return !engine.platform.posted.empty();
    };
    const bool passed = waitUntil(passDone);
    engine.tracker.engineAlive = false;
    detector.join();
    ASSERT_TRUE(passed) << "no detection pass within 10 s";
    EXPECT_EQ(engine.tracker.statusText, engine.tracker.faceNotDetectedText);
}

// A pass that throws (here: no cascade to search with) must not end the program: the thread
// shows the error and keeps passing until the engine ends.
TEST(FaceDetector, ThreadOutlivesAFailingPass)
{
    Engine engine;
    engine.tracker.faceCascade = cv::CascadeClassifier();
    engine.tracker.grayFrame = emptyScene();
    const std::atomic<int> faceFrames{1};
    std::thread detector([&] { engine.tracker.runFaceDetector(faceFrames); });
    const auto errorShown = [&] {
        std::lock_guard guard(engine.tracker.sharedLock);
        return !engine.tracker.statusText.empty();
    };
    const bool shown = waitUntil(errorShown);
    engine.tracker.engineAlive = false;
    detector.join();
    ASSERT_TRUE(shown) << "no error within 10 s";
    EXPECT_NE(engine.tracker.statusText.find("empty"), std::string::npos) << engine.tracker.statusText;
}

}  // namespace
