// SPDX-License-Identifier: GPL-3.0-or-later
// The motion model's arithmetic: gain, steps, smoothing, target and its clamps.

#include "tracking/FaceTracker.h"
#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Records the window drags the follower window asks of the main window, with their steps.
struct DragRecorder : MainWindowCalls {
    std::vector<std::string> calls;
    std::vector<PointerStep> steps;

    void onOwnInput() override {}
    void restoreLeftClick(bool) override {}
    void dragMainWindow(const PointerStep& step) override { record("main", step); }
    void dragOptionsWindow(const PointerStep& step) override { record("options", step); }
    void record(const char* window, const PointerStep& step)
    {
        calls.push_back(window);
        steps.push_back(step);
    }
};

struct MotionEngine {
    VirtualPlatform platform;
    MouseDialog mouseDialog{platform};
    FaceTracker tracker{platform};
    DragRecorder mainWindow;

    MotionEngine()
    {
        tracker.mouseDialog = &mouseDialog;
        mouseDialog.mainWindow = &mainWindow;
        tracker.screenWidth = 1920;
        tracker.screenHeight = 1080;
        tracker.updateAccelerationCoefficient();
        tracker.stepXFilter.alpha = tracker.stepYFilter.alpha = tracker.ewmaAlpha;
        tracker.justInitialised = false;
    }

    // One motion output from the summed point displacements of an update.
    void output(float sumDx, float sumDy, int contributing)
    {
        tracker.sumDx = sumDx;
        tracker.sumDy = sumDy;
        tracker.contributingCount = contributing;
        tracker.outputMotion();
    }
};

struct MotionCase {
    const char* name;
    int faceWidth;
    float previousMagnitude;
    float sumDx, sumDy;
    int contributing;
    bool flip;
    ScreenPoint pointer;
    int stepX, stepY;
    ScreenPoint target;
};

class MotionStep : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionStep, GivesStepAndTarget)
{
    const MotionCase& c = GetParam();
    MotionEngine engine;
    engine.tracker.faceRect = {300, 200, c.faceWidth, 130};
    engine.tracker.motionMagnitude = c.previousMagnitude;
    engine.tracker.flipCameraFlag = c.flip;
    engine.platform.pointer = c.pointer;

    engine.output(c.sumDx, c.sumDy, c.contributing);

    EXPECT_EQ(engine.tracker.stepX, c.stepX);
    EXPECT_EQ(engine.tracker.stepY, c.stepY);
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, c.target.x);
    EXPECT_EQ(engine.tracker.pointerTarget.load().y, c.target.y);
    EXPECT_EQ(engine.tracker.cursorPos, cv::Point(c.pointer.x, c.pointer.y));
}

// 1920×1080, velocitySlider 3 (coefficient 0.0046), sensitivities 1.5 and 1.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionStep,
    ::testing::Values(
        // gain 0.815, kx 13.04, ky 7.335: raw (39, −13)
        MotionCase{"WorkedExample", 120, 1.0f, 2.0f, -1.0f, 1, false, {960, 540}, 39, -13, {999, 527}},
        MotionCase{"MeanOverContributingPoints", 120, 1.0f, 8.0f, -4.0f, 4, false, {960, 540}, 39, -13, {999, 527}},
        MotionCase{"FlipMirrorsOnlyX", 120, 1.0f, 2.0f, -1.0f, 1, true, {960, 540}, -39, -13, {921, 527}},
        // no acceleration before any motion: gain 0.7
        MotionCase{"NoPreviousMotion", 120, 0.0f, 2.0f, 0.5f, 1, false, {960, 540}, 33, 5, {993, 545}},
        MotionCase{"HalfTheFaceWidthDoublesTheStep", 60, 0.0f, 2.0f, 0.5f, 1, false, {960, 540}, 67, 11, {1027, 551}},
        MotionCase{"ClampRightAtScreenWidth", 120, 1.0f, 2.0f, -1.0f, 1, false, {1915, 540}, 39, -13, {1920, 527}},
        MotionCase{"ClampBottomAtScreenHeight", 120, 1.0f, 0.0f, 3.0f, 1, false, {960, 1075}, 0, 39, {960, 1080}},
        MotionCase{"ClampLeftAndTopToZero", 120, 1.0f, -2.0f, -1.0f, 1, false, {30, 10}, -39, -13, {0, 0}},
        MotionCase{"OneStaysOne", 120, 1.0f, -2.0f, -1.0f, 1, false, {40, 14}, -39, -13, {1, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PointerMotion, SmoothsTheNextStepWithEwmaAlpha)
{
    MotionEngine engine;
    engine.tracker.motionMagnitude = 1.0f;
    engine.platform.pointer = {960, 540};
    engine.tracker.updatePointerTarget({2.0f, -1.0f}, 120);
    ASSERT_EQ(engine.tracker.stepX, 39);

    // raw x step (int)(13.04 × 0.52 × 1.5) = 10; 0.6 × 10 + 0.4 × 39 = 21.6
    engine.tracker.updatePointerTarget({0.52f, 0.0f}, 120);
    EXPECT_EQ(engine.tracker.stepX, 21);
}

TEST(PointerMotion, ChangedEwmaAlphaTakesEffectAtOnce)
{
    MotionEngine engine;
    engine.tracker.motionMagnitude = 1.0f;
    engine.tracker.updatePointerTarget({2.0f, -1.0f}, 120);
    engine.tracker.ewmaAlpha = 1.0;
    engine.tracker.updatePointerTarget({0.52f, 0.0f}, 120);
    EXPECT_EQ(engine.tracker.stepX, 10);
}

// Settings files are not validated: a step from an absurd gain stops at int's end, NaN gives
// none, and the target still ends on the screen.
TEST(PointerMotion, AbsurdSettingsGiveABoundedStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float horSensitivity;
        double ewmaAlpha;
        int stepX;
        int targetX;
    } cases[] = {
        {"NaN sensitivity", nan, 0.6, 0, 960},
        {"huge sensitivity", 1e30f, 0.6, INT_MAX, 1920},
        {"huge negative sensitivity", -1e30f, 0.6, INT_MIN, 0},
        {"NaN smoothing", 1.5f, std::nan(""), 0, 999},  // the first step's 39 stands, the second adds none
    };
    for (const Case& c : cases) {
        MotionEngine engine;
        engine.tracker.horSensitivity = c.horSensitivity;
        engine.tracker.ewmaAlpha = c.ewmaAlpha;
        engine.platform.pointer = {960, 540};
        engine.tracker.motionMagnitude = 1.0f;
        engine.tracker.updatePointerTarget({2.0f, -1.0f}, 120);
        engine.tracker.updatePointerTarget({2.0f, -1.0f}, 120);  // the smoothing works on the second
        EXPECT_EQ(engine.tracker.stepX, c.stepX) << c.name;
        EXPECT_EQ(engine.tracker.pointerTarget.load().x, c.targetX) << c.name;
    }
}

TEST(PointerMotion, MagnitudeIsMeasuredAfterTheStep)
{
    MotionEngine engine;
    engine.tracker.faceRect = {300, 200, 120, 130};
    engine.output(3.0f, -4.0f, 1);
    EXPECT_FLOAT_EQ(engine.tracker.motionMagnitude, 5.0f);
    EXPECT_FLOAT_EQ(engine.tracker.meanDx, 3.0f);
    EXPECT_FLOAT_EQ(engine.tracker.meanDy, -4.0f);
    // The first step had no acceleration: (int)(1920 × 0.7 / 120 × 3 × 1.5) = 50.
    EXPECT_EQ(engine.tracker.stepX, 50);
}

TEST(PointerMotion, NothingChangesWithoutOutputMotion)
{
    struct Quiet {
        const char* name;
        float sumDx, sumDy;
        int contributing;
        bool justInitialised, paused;
    };
    for (const Quiet& q : {Quiet{"zero displacement", 0.0f, 0.0f, 3, false, false},
                           Quiet{"no point contributed", 0.0f, 0.0f, 0, false, false},
                           Quiet{"points just rebuilt", 2.0f, 1.0f, 3, true, false},
                           Quiet{"paused by the mouse", 2.0f, 1.0f, 3, false, true}}) {
        SCOPED_TRACE(q.name);
        MotionEngine engine;
        engine.tracker.faceRect = {300, 200, 120, 130};
        engine.output(2.0f, -1.0f, 1);
        const ScreenPoint target = engine.tracker.pointerTarget;
        const float magnitude = engine.tracker.motionMagnitude;
        const int stepX = engine.tracker.stepX;

        engine.platform.pointer = {100, 100};
        engine.tracker.justInitialised = q.justInitialised;
        engine.tracker.pausedByMouse = q.paused;
        engine.output(q.sumDx, q.sumDy, q.contributing);

        EXPECT_EQ(engine.tracker.pointerTarget.load(), target);
        // A still head (exactly no displacement) is still for the dwell test too; a frame in
        // which no point measured anything is not.
        const bool still = q.sumDx == 0.0f && q.sumDy == 0.0f && q.contributing > 0;
        EXPECT_EQ(engine.tracker.motionMagnitude, still ? 0.0f : magnitude);
        EXPECT_EQ(engine.tracker.stepX, stepX);
    }
}

TEST(PointerMotion, DragModeMovesTheProgramsWindows)
{
    struct DragCase {
        ClickType kind;
        bool mainDrag, optionsDrag;
        std::vector<std::string> sent;
    };
    for (const DragCase& d :
         {DragCase{ClickType::Drag, true, true, {"main", "options"}},
          DragCase{ClickType::Drag, false, true, {"options"}}, DragCase{ClickType::Drag, true, false, {"main"}},
          DragCase{ClickType::Single, true, true, {}}}) {
        MotionEngine engine;
        engine.mouseDialog.clickType = d.kind;
        engine.mouseDialog.mainWindowDrag = d.mainDrag;
        engine.mouseDialog.optionsWindowDrag = d.optionsDrag;
        engine.tracker.updatePointerTarget({2.0f, -1.0f}, 120);
        EXPECT_EQ(engine.mainWindow.calls, d.sent);
        // Each window moves by this frame's step on this desktop.
        for (const PointerStep& step : engine.mainWindow.steps) {
            EXPECT_EQ(step.dx, engine.tracker.stepX);
            EXPECT_EQ(step.dy, engine.tracker.stepY);
            EXPECT_EQ(step.desktop.width, 1920);
            EXPECT_EQ(step.desktop.height, 1080);
        }
    }
}

TEST(PointerMotion, AccelerationCoefficientFromVelocitySlider)
{
    VirtualPlatform platform;
    FaceTracker tracker(platform);
    tracker.velocitySlider = 3.0f;
    tracker.updateAccelerationCoefficient();
    EXPECT_FLOAT_EQ(tracker.accelerationCoefficient, 0.0046f);
}

}  // namespace

// The detector's width of a still face jitters between passes; the steps of a move and of the
// same move back must cancel, while a head that came nearer gets its smaller steps.
TEST(PointerMotion, StepsFollowTheFaceWidthOnlyBeyondItsJitter)
{
    MotionEngine engine;
    engine.tracker.ewmaAlpha = 1.0;
    engine.platform.pointer = {960, 540};
    const auto stepAt = [&](int width, float dx) {
        engine.tracker.faceRect = {300, 200, width, width};
        engine.tracker.motionMagnitude = 0;
        engine.output(dx * 10, 0, 10);
        engine.platform.pointer = engine.tracker.pointerTarget;
        return engine.tracker.stepX;
    };
    const int first = stepAt(136, 3);
    for (int width : {130, 143, 120, 155})  // within 15 % of 136
        EXPECT_EQ(stepAt(width, 3), first) << "width " << width;
    for (int width : {143, 130, 136, 155, 120})
        stepAt(width, -3);
    EXPECT_EQ(engine.platform.pointer.x, 960) << "back where it started";

    EXPECT_LT(stepAt(170, 3), first * 136 / 160) << "a face a quarter larger is nearer: smaller steps";
    EXPECT_EQ(stepAt(165, 3), stepAt(170, 3)) << "and that width holds in turn";
}

// The cursor mover runs on its own beat: a step made before it took the pointer to the
// previous target goes on from that target instead of being lost; a pointer moved by
// anything else is continued from where it is.
TEST(PointerMotion, StepsBeforeTheMoverCaughtUpAddUp)
{
    MotionEngine engine;
    engine.tracker.ewmaAlpha = 1.0;
    engine.platform.pointer = {960, 540};
    engine.tracker.updatePointerTarget({1.0f, 0.0f}, 120);
    const int first = engine.tracker.pointerTarget.load().x - 960;
    ASSERT_GT(first, 0);
    engine.tracker.updatePointerTarget({1.0f, 0.0f}, 120);  // the pointer has not moved yet
    const int second = engine.tracker.stepX;
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, 960 + first + second);

    engine.platform.pointer = {500, 300};  // the physical mouse took it elsewhere
    engine.tracker.updatePointerTarget({1.0f, 0.0f}, 120);
    EXPECT_EQ(engine.tracker.pointerTarget.load().x, 500 + engine.tracker.stepX);
    EXPECT_EQ(engine.tracker.pointerTarget.load().y, 300 + engine.tracker.stepY);
}

// X keeps the pointer on the monitors, which need not fill the desktop's bounding rectangle.
// Steps against such an edge go on from where the pointer stopped, so the way back begins at
// once instead of through everything the target ran on beyond it.
TEST(PointerMotion, TargetStaysWhereThePointerCanGo)
{
    MotionEngine engine;
    engine.platform.pointerReach = ScreenSize{1280, 1024};
    engine.platform.pointer = {1200, 980};
    const auto step = [&](cv::Point2f motion) {
        engine.tracker.updatePointerTarget(motion, 120);
        engine.mouseDialog.followTarget(engine.tracker, false);
    };
    for (int i = 0; i < 40; ++i)
        step({1.0f, 1.0f});
    ASSERT_EQ(engine.platform.pointer, (ScreenPoint{1279, 1023}));
    const ScreenPoint target = engine.tracker.pointerTarget;
    EXPECT_LE(target.x, 1279 + engine.tracker.stepX);
    EXPECT_LE(target.y, 1023 + engine.tracker.stepY);

    step({-1.0f, -1.0f});
    EXPECT_LT(engine.platform.pointer.x, 1279) << "the first step back moves the pointer";
    EXPECT_LT(engine.platform.pointer.y, 1023);
}
