// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracking/FaceTracker.h"
#include "tracking/FrameGeometry.h"
#include "actuation/MouseDialog.h"
#include "tracking/OverlayColours.h"
#include "platform/VirtualPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 68-point face with the nose tip at (100, 100), the mouth corners `angle` degrees apart
// seen from it (60 px away, symmetric below it), eye span 100 px and the given nose length.
std::vector<cv::Point2f> face(double angleDegrees, int noseLength)
{
    // Points not set below stay on the nose tip, so only the six landmarks that follow shape the
    // measurement.
    std::vector<cv::Point2f> p(68, cv::Point2f(100, 100));
    // Each corner lies half the angle to one side of the vertical through the nose tip. For 80
    // degrees, half is 40, and the corners land near (61.4, 146) and (138.6, 146).
    const double half = angleDegrees / 2 * CV_PI / 180;
    p[30] = {100, 100};
    p[27] = {100, static_cast<float>(100 - noseLength)};
    // The eye corners are 100 px apart, so the nose length divided by the eye span is simply
    // noseLength / 100: a nose of 50 gives r = 0.5.
    p[36] = {50, 80};
    p[45] = {150, 80};
    p[48] = {static_cast<float>(100 - 60 * std::sin(half)), static_cast<float>(100 + 60 * std::cos(half))};
    p[54] = {static_cast<float>(100 + 60 * std::sin(half)), static_cast<float>(100 + 60 * std::cos(half))};
    return p;
}

class SmileGeometry : public ::testing::Test {
protected:
    VirtualPlatform platform;
    FaceTracker tracker{platform};
    cv::Mat image = cv::Mat::zeros(240, 240, CV_8UC3);

    void SetUp() override
    {
        // As the first Start leaves them.
        tracker.angleFilter.alpha = tracker.geometryAlpha;
        tracker.pitchFilter.alpha = tracker.geometryAlpha;
    }
    // The normalised angle, recovered from what the test stores for the overlay.
    float normalisedAngle() const { return tracker.smilingTriggerAngle - 2 * tracker.halfDeficit; }
    // Repeats one face until nothing of an earlier sample is left in the filters. With a weight of
    // 0.6 for the new sample, the old share after 60 rounds is 0.4 to the 60th power.
    void settle(const std::vector<cv::Point2f>& p)
    {
        for (int i = 0; i < 60; ++i)
            tracker.measureSmileGeometry(image, p);
    }
};

TEST_F(SmileGeometry, ANarrowMouthOnALongNoseIsNoSmile)
{
    settle(face(80, 50));  // r = 0.5: proportion factor 1.0986
    EXPECT_EQ(tracker.smileAngle, 80);
    EXPECT_NEAR(tracker.pitchFactor, 1.0986, 1e-4);
    // The measured angle is divided by the proportion factor: 80 / 1.0986 = 72.8, which is below
    // the trigger.
    EXPECT_NEAR(normalisedAngle(), 72.8, 0.05);
    EXPECT_FALSE(tracker.geoSmile);
}

TEST_F(SmileGeometry, TheSameMouthUnderAShortNoseIsASmile)
{
    settle(face(80, 30));  // r = 0.3: the head tilted, factor 0.580
    EXPECT_NEAR(tracker.pitchFactor, 0.580, 1e-3);
    // The mouth is the same 80 degrees, but 80 / 0.580 = 137.9 now exceeds the trigger. Only the
    // nose length differs from the test above.
    EXPECT_NEAR(normalisedAngle(), 137.9, 0.05);
    EXPECT_TRUE(tracker.geoSmile);
}

// The first sample must be taken whole. A filter that started from zero would report 0.6 × 80 = 48
// after it and lag behind the real angle.
TEST_F(SmileGeometry, FiltersFollowAtGeometryAlpha)
{
    tracker.measureSmileGeometry(image, face(80, 50));
    EXPECT_EQ(tracker.smileAngle, 80);  // the first sample starts the filter
    tracker.measureSmileGeometry(image, face(100, 50));
    EXPECT_EQ(tracker.smileAngle, 92);  // 80 + (100 − 80) × 0.6
}

TEST_F(SmileGeometry, AnAngleExactlyAtTheTriggerIsNoSmile)
{
    // Settled filters: smileAngle 100, pitchFactor 1, so the normalised angle is exactly 100.
    tracker.angleFilter = {100.0, 0.0, true};
    tracker.pitchFilter = {1.0, 0.0, true};
    tracker.smilingTriggerAngle = 100;
    // The filters were given a weight of zero, so they hold 100 and 1 and ignore what this 80
    // degree face measures. Only the trigger decides the outcome.
    tracker.measureSmileGeometry(image, face(80, 50));
    EXPECT_FALSE(tracker.geoSmile);
    // The comparison is strict: 100 against a trigger of 100 is no smile, 100 against 99 is one.
    tracker.smilingTriggerAngle = 99;
    tracker.measureSmileGeometry(image, face(80, 50));
    EXPECT_TRUE(tracker.geoSmile);
}

TEST_F(SmileGeometry, OnlyListsOfSixtyEightUsablePointsAreMeasured)
{
    // A mouth this wide under a short nose would count as a clear smile if it were measured, so a
    // false result shows that the list was turned away.
    std::vector<cv::Point2f> collapsed = face(150, 30);
    collapsed[45].x = collapsed[36].x + 0.5f;  // eye span truncates to 0
    for (const auto& p :
         {std::vector<cv::Point2f>(67, {100, 100}), std::vector<cv::Point2f>(69, {100, 100}), collapsed}) {
        tracker.measureSmileGeometry(image, p);
        EXPECT_FALSE(tracker.geoSmile);
        // Rejection has to come before the filters are touched; otherwise a bad list would become
        // the first sample and distort the valid ones after it.
        EXPECT_FALSE(tracker.angleFilter.started);
        EXPECT_FALSE(tracker.pitchFilter.started);
        // countNonZero takes a single channel, so reshape(1) lays the three colour channels out as
        // one. The image is shared by the three lists, so a mark left by any of them would show.
        EXPECT_EQ(cv::countNonZero(image.reshape(1)), 0) << "nothing drawn";
    }
}

TEST_F(SmileGeometry, GuidesLieOutsideTheCornersBelowTheTriggerAndInsideAbove)
{
    const auto p = face(80, 50);
    tracker.measureSmileGeometry(image, p);  // α = 72.8
    // The offset follows the sign of halfDeficit, which is half of trigger minus normalised angle.
    // While the angle is short of the trigger it is positive and the guides lie outside the
    // corners.
    EXPECT_LT(tracker.leftGuide.x, p[48].x);
    EXPECT_GT(tracker.rightGuide.x, p[54].x);

    // With a trigger of 60 the half deficit becomes (60 − 72.8) / 2 = −6.4, and the negative sign
    // moves the guides inwards. No settling is needed, since the first sample already set the
    // filters and the face is the same.
    tracker.smilingTriggerAngle = 60;  // now α is above it
    tracker.measureSmileGeometry(image, p);
    EXPECT_GT(tracker.leftGuide.x, p[48].x);
    EXPECT_LT(tracker.rightGuide.x, p[54].x);
}

// The trigger is not set here, so this test depends on the tracker's initial value being the 100
// held in the filter. The corners passed in are only 80 degrees apart, yet the guides meet them:
// guides are placed relative to the drawn corners, by the deficit, and not at an absolute angle.
TEST_F(SmileGeometry, GuidesMeetTheCornersAtTheTrigger)
{
    tracker.angleFilter = {100.0, 0.0, true};
    tracker.pitchFilter = {1.0, 0.0, true};
    const auto p = face(80, 50);
    tracker.measureSmileGeometry(image, p);
    EXPECT_EQ(tracker.leftGuide, nearestPoint(p[48]));
    EXPECT_EQ(tracker.rightGuide, nearestPoint(p[54]));
}

// The image must be CV_8UC3. A Scalar has four components and its comparison covers all of them;
// the fourth is zero here, so an overlay colour has to have zero there to match.
cv::Scalar colourAt(const cv::Mat& image, cv::Point at)
{
    const auto v = image.at<cv::Vec3b>(at);
    return {double(v[0]), double(v[1]), double(v[2])};
}

TEST_F(SmileGeometry, MouthOverlayIsGreenAndThinWithoutASmileRedAndThickWithOne)
{
    const auto p = face(80, 50);
    tracker.measureSmileGeometry(image, p);
    EXPECT_EQ(colourAt(image, tracker.leftGuide), overlay::green);
    EXPECT_EQ(colourAt(image, tracker.rightGuide), overlay::green);
    // A black pixel directly below the guide's point shows that the line is one pixel thick.
    EXPECT_EQ(colourAt(image, tracker.leftGuide + cv::Point(0, 1)), cv::Scalar(0, 0, 0));
    EXPECT_EQ(colourAt(image, nearestPoint(p[48])), overlay::orange);  // the corner arrows' tips
    EXPECT_EQ(colourAt(image, nearestPoint(p[54])), overlay::orange);

    // Drawing goes onto whatever the image already holds, so the green marks of the first pass
    // must be wiped before the red ones are checked.
    image.setTo(0);
    tracker.smilingTriggerAngle = 60;
    tracker.measureSmileGeometry(image, p);
    ASSERT_TRUE(tracker.geoSmile);
    EXPECT_EQ(colourAt(image, tracker.leftGuide), overlay::red);
    EXPECT_EQ(colourAt(image, tracker.leftGuide + cv::Point(0, 1)), overlay::red);
}

TEST_F(SmileGeometry, WithThePreviewOffNothingIsDrawnButTheTestStillRuns)
{
    // The flag may suppress only the drawing. The smile result must not depend on whether the user
    // looks at the preview.
    tracker.showVideoFlag = false;
    tracker.smilingTriggerAngle = 60;
    tracker.measureSmileGeometry(image, face(80, 50));
    EXPECT_TRUE(tracker.geoSmile);
    EXPECT_EQ(cv::countNonZero(image.reshape(1)), 0);
}

// --- smile cascade: the mouth region is the lower half, its height rounded half to even ---

class SmileCascade : public ::testing::Test {
protected:
    VirtualPlatform platform;
    FaceTracker tracker{platform};

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // unloaded cascade. The path is where the OpenCV data files must be installed.
        ASSERT_TRUE(tracker.smileCascade.load("/usr/share/opencv4/haarcascades/haarcascade_smile.xml"));
        tracker.detectSmileAIFlag = true;
    }
    // Finds out how far down the mouth region reaches without reading it: OpenCV throws when a
    // region leaves its matrix. The region's 60 columns fit into the frame's 80, so only the
    // number of rows can make it fail.
    bool searchFits(int baseHeight, int frameRows)
    {
        tracker.faceRect = {0, 0, 60, baseHeight};
        tracker.grayFrame = cv::Mat::zeros(frameRows, 80, CV_8UC1);
        tracker.colorFrame = cv::Mat::zeros(frameRows, 80, CV_8UC3);
        try {
            tracker.detectSmileCascade(tracker.takeSmileInput());
            return true;
        } catch (const cv::Exception&) {
            return false;
        }
    }
};

TEST_F(SmileCascade, MouthRegionEndsOnePixelAboveTwiceTheRoundedHalfHeight)
{
    // Height 101: h2 = 50, region rows 50..98. Height 103: h2 = 52, rows 52..102.
    EXPECT_TRUE(searchFits(101, 99));
    // Each pair of calls brackets the last row, and the two heights together pin the rounding.
    // Always rounding up would turn 50.5 into 51 and need 101 rows, failing the call with 99;
    // truncating would turn 51.5 into 51 and need only 101, so the call with 102 would wrongly
    // fit.
    EXPECT_FALSE(searchFits(101, 98));
    EXPECT_TRUE(searchFits(103, 103));
    EXPECT_FALSE(searchFits(103, 102));
    EXPECT_FALSE(tracker.aiSmile);
}

TEST_F(SmileCascade, BaseIsTheDetectedFaceThenTheEqualizedRegionThenTheFaceRegion)
{
    tracker.grayFrame = cv::Mat::zeros(200, 200, CV_8UC1);
    tracker.colorFrame = cv::Mat::zeros(200, 200, CV_8UC3);
    // The lower half of this rectangle starts at row 200, just past the last row of the frame, so
    // choosing it as the base throws. The other rectangle's mouth region ends at row 108 and fits.
    const cv::Rect outside(150, 150, 100, 100);  // its mouth region leaves the frame
    const cv::Rect inside(10, 10, 100, 100);
    auto fits = [&] {
        try {
            tracker.detectSmileCascade(tracker.takeSmileInput());
            return true;
        } catch (const cv::Exception&) {
            return false;
        }
    };
    tracker.faces = {inside};
    tracker.faceFound = true;
    tracker.equalizeRect = outside;
    tracker.faceRect = outside;
    EXPECT_TRUE(fits());
    tracker.faceFound = false;
    tracker.needEqualize = true;
    tracker.equalizeRect = inside;
    EXPECT_TRUE(fits());
    // The face list and equalizeRect still hold the rectangle that fits. The failure shows that
    // the flags choose the base, and that with both cleared the search falls back to faceRect.
    tracker.needEqualize = false;
    EXPECT_FALSE(fits());
}

// --- dispatch ---

struct DispatchCase {
    const char* name;
    bool dwell, faceEver, quick, smiling;
    float motion;
    // The operation expected to run. The test recognises it by the traces it leaves in the dialog
    // and the platform, as no call is recorded directly.
    enum class Called { Dwell, QuickSmile, Smile, Nothing, FaceAbsent } called;
};

class TriggerDispatch : public ::testing::TestWithParam<DispatchCase> {
protected:
    VirtualPlatform platform;
    MouseDialog dialog{platform};
    FaceTracker tracker{platform};
};

TEST_P(TriggerDispatch, CallsOneOperationOrNone)
{
    const DispatchCase& c = GetParam();
    tracker.mouseDialog = &dialog;
    // The width of 80 is what the motion of each case is measured against.
    tracker.faceRect = {0, 0, 80, 80};
    tracker.detectDwellFlag = c.dwell;
    tracker.faceEverDetected = c.faceEver;
    tracker.isQuickClick = c.quick;
    tracker.geoSmile = c.smiling;
    tracker.motionMagnitude = c.motion;
    tracker.contributingCount = 12;
    dialog.doubleChosen = true;
    dialog.computeWindowEnds();
    dialog.smileLimit = dialog.singleLimit;
    tracker.dispatchTriggers();

    using Called = DispatchCase::Called;
    EXPECT_EQ(!dialog.dwellTimerIdle, c.called == Called::Dwell);
    // Only the smile step clears doubleChosen; only the quick step runs the timer with it set.
    EXPECT_EQ(dialog.smileTimerRunning && dialog.doubleChosen, c.called == Called::QuickSmile);
    // The smile step clears the choice only on a smile, so the case without one must leave it set.
    EXPECT_EQ(!dialog.doubleChosen, c.called == Called::Smile && c.smiling);
    // For the case without a smile, this repaint is the trace that tells a smile step that ran
    // from no call at all.
    EXPECT_EQ(platform.followerPaints.empty(), c.called == Called::Nothing || c.called == Called::Dwell);
    EXPECT_EQ(dialog.progressState == static_cast<int>(ProgressState::NoFace), c.called == Called::FaceAbsent);
}

using Called = DispatchCase::Called;
// Motion of 80 equals the face width, so that case pins the limit itself as already too much. The
// names become test names and must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerDispatch,
    ::testing::Values(
        DispatchCase{"DwellWithAFaceSeen", true, true, false, false, 0.5f, Called::Dwell},
        DispatchCase{"DwellIgnoresSmiles", true, true, false, true, 0.5f, Called::Dwell},
        DispatchCase{"DwellBeforeAnyFaceTimesNothing", true, false, false, true, 0.5f, Called::FaceAbsent},
        DispatchCase{"SmileBeforeAnyFaceTimesNothing", false, false, false, true, 0.5f, Called::FaceAbsent},
        DispatchCase{"MotionAsWideAsTheFaceCallsNothing", true, true, false, false, 80.0f, Called::Nothing},
        DispatchCase{"Smile", false, true, false, true, 0.5f, Called::Smile},
        DispatchCase{"NoSmileStillCallsTheSmileStep", false, true, false, false, 0.5f, Called::Smile},
        DispatchCase{"QuickSmile", false, true, true, true, 0.5f, Called::QuickSmile}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TriggerDispatchSignal, EitherDetectorMakesASmile)
{
    VirtualPlatform platform;
    MouseDialog dialog(platform);
    FaceTracker tracker(platform);
    tracker.mouseDialog = &dialog;
    // Without a face ever seen, the dispatch would report an absent face and time nothing,
    // whatever the detectors say.
    tracker.faceEverDetected = true;
    tracker.contributingCount = 12;
    // Only the cascade's result is set; the geometric one is covered by the cases above.
    tracker.aiSmile = true;
    tracker.dispatchTriggers();
    EXPECT_TRUE(dialog.smileTimerRunning);
}

// --- status and error texts ---

TEST(Overlays, StatusTextAndFaceRectangleAndErrorTextInTheirColours)
{
    VirtualPlatform platform;
    FaceTracker tracker(platform);
    tracker.colorFrame = cv::Mat::zeros(480, 640, CV_8UC3);
    tracker.statusText = "Face not detected";
    tracker.faceRect = {300, 200, 100, 120};
    tracker.errorText = "bad region";
    tracker.drawFaceStatus();
    tracker.drawErrorText();
    // Counts the pixels of an area whose channels each lie within the tolerance of the colour. The
    // default of zero demands an exact match.
    auto count = [&](cv::Rect area, const cv::Scalar& colour, double tolerance = 0) {
        cv::Mat mask;
        cv::inRange(tracker.colorFrame(area), colour - cv::Scalar::all(tolerance), colour + cv::Scalar::all(tolerance),
                    mask);
        return cv::countNonZero(mask);
    };
    EXPECT_GT(count({40, 20, 300, 22}, overlay::red), 100);       // status text, baseline at y 40
    // Anti-aliasing blends the strokes with the black background, so few pixels are pure white and
    // a tolerance of 60 per channel is allowed.
    EXPECT_GT(count({20, 10, 100, 12}, overlay::white, 60), 20);  // error text (small, anti-aliased), baseline at y 20
    EXPECT_EQ(count({300, 200, 100, 1}, overlay::orange), 100);   // the rectangle's top edge
    // This area is the rectangle less one pixel on each side, so a thicker outline would spill
    // into it.
    EXPECT_EQ(count({301, 201, 98, 118}, overlay::orange), 0);    // thickness 1
}

}  // namespace
