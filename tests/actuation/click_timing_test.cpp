// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int64_t ticksPerMs = 10000;

class ClickTiming : public ::testing::Test {
protected:
    RecordingPlatform platform;
    MouseDialog dialog{platform};
    RecordingMainWindow mainWindow{platform, dialog};

    void SetUp() override
    {
        dialog.mainWindow = &mainWindow;
        makeSoundReady(dialog, platform);
        dialog.computeWindowEnds();
        dialog.smileLimit = dialog.singleLimit;  // as the toolbar leaves it
    }
    void at(double ms) { platform.clockTicks = static_cast<std::int64_t>(std::llround(ms * ticksPerMs)); }
    int clicks() const
    {
        int n = 0;
        for (const auto& e : platform.injected)
            n += e.button == MouseButtonEvent::LeftPress;
        return n;
    }
    ProgressState state() const { return static_cast<ProgressState>(dialog.progressState.load()); }
    const FollowerLook& shown() const { return platform.followerPaints.back(); }

    // A smile from time 0 whose last smiling frame comes at lastMs, frames every 20 ms.
    void smileUntil(double lastMs)
    {
        for (double t = 0; t < lastMs; t += 20) {
            at(t);
            dialog.onSmileStep(true);
        }
        at(lastMs);
        dialog.onSmileStep(true);
        at(lastMs + 20);
        dialog.onSmileStep(false);
    }
};

// --- dwell ---

TEST_F(ClickTiming, DwellDrawsNothingBeforeTheStartTimeThenEmptiesThePieThenClicks)
{
    at(0);
    dialog.onDwellStep(0.5f);
    EXPECT_TRUE(platform.followerVisible);
    for (int ms = 10; ms <= 2000; ms += 10) {
        at(ms);
        dialog.onDwellStep(0.5f);
    }
    EXPECT_TRUE(platform.followerPaints.empty());

    at(2200);
    dialog.onDwellStep(0.5f);
    EXPECT_EQ(state(), ProgressState::SingleArmed);
    EXPECT_EQ(shown().rgb, 0xF14F00u);
    EXPECT_EQ(shown().label, "\xE2\x91\xA0");
    EXPECT_FLOAT_EQ(dialog.progress, 0.25f);
    EXPECT_NEAR(shown().pieEndX, 35, 0.01);  // a quarter gone: the pie ends at 6 o'clock
    EXPECT_NEAR(shown().pieEndY, 70, 0.01);
    EXPECT_FALSE(shown().fullDisc);

    at(2799);
    dialog.onDwellStep(0.5f);
    EXPECT_EQ(clicks(), 0);
    at(2800);
    dialog.onDwellStep(0.5f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(state(), ProgressState::Idle);
    EXPECT_TRUE(shown().fullDisc);
    EXPECT_EQ(shown().rgb, 0xFFFFFFu);

    // Still on: a new timer starts, and clicks again a whole cycle later.
    for (int ms = 2810; ms < 5610; ms += 10) {
        at(ms);
        dialog.onDwellStep(0.5f);
    }
    EXPECT_EQ(clicks(), 1);
    at(5610);
    dialog.onDwellStep(0.5f);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(ClickTiming, MotionOfExactlyDwellDispCountsAsMoving)
{
    at(0);
    dialog.onDwellStep(0);
    at(2500);
    dialog.onDwellStep(0);
    EXPECT_EQ(state(), ProgressState::SingleArmed);
    at(2510);
    dialog.onDwellStep(dialog.dwellDisp);
    EXPECT_EQ(state(), ProgressState::Idle);
    EXPECT_TRUE(dialog.dwellTimerIdle);
    at(2800);
    dialog.onDwellStep(0);  // a new timer, not the old one completing
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ClickTiming, InTheDoubleKindDwellAndQuickSmileClicksAreDoubleClicks)
{
    dialog.clickType = ClickType::Double;
    at(0);
    dialog.onDwellStep(0);
    at(2400);
    dialog.onDwellStep(0);
    EXPECT_EQ(state(), ProgressState::DoubleArmed);
    EXPECT_EQ(shown().rgb, 0xFF4F00u);
    at(2800);
    dialog.onDwellStep(0);
    EXPECT_EQ(clicks(), 2);

    at(3000);
    dialog.onQuickSmileStep(true);
    at(3601);
    dialog.onQuickSmileStep(true);
    EXPECT_EQ(clicks(), 4);
}

// --- smile, Single kind: secSmile 0.6, secOneClick 0.9, so singleLimit 1.8 ---

// 600.9999 -> "600_9999": test names allow letters, digits and underscores only.
std::string wholeAndTenThousandths(double ms)
{
    const auto tenThousandths = static_cast<long long>(std::llround(ms * 10000));
    const long long whole = tenThousandths / 10000;
    const long long fraction = tenThousandths % 10000;
    return std::to_string(whole) + (fraction ? "_" + std::to_string(fraction) : "");
}

// Names a release case by when the smile ended; serves every case type with a lastSmilingMs.
const auto lastSmileName = [](const auto& testCase) {
    return "LastSmileAt" + wholeAndTenThousandths(testCase.param.lastSmilingMs) + "ms";
};

struct ReleaseCase {
    double lastSmilingMs;
    int clicks;
};

class SmileRelease : public ClickTiming, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SmileRelease, ClicksOnlyWhenTheSmileEndedInsideTheSingleWindow)
{
    smileUntil(GetParam().lastSmilingMs);
    EXPECT_EQ(clicks(), GetParam().clicks);
    EXPECT_EQ(platform.injected.size(), GetParam().clicks * 3u);
    EXPECT_EQ(state(), ProgressState::Idle);
    EXPECT_TRUE(shown().fullDisc);
}

INSTANTIATE_TEST_SUITE_P(SingleKind, SmileRelease,
                         ::testing::Values(ReleaseCase{300, 0}, ReleaseCase{600, 0},
                                           ReleaseCase{600.9999, 0},  // reads as 0.600: whole milliseconds
                                           ReleaseCase{601, 1}, ReleaseCase{1500, 1}, ReleaseCase{1799, 1},
                                           ReleaseCase{1800, 0}, ReleaseCase{2500, 0}),
                         lastSmileName);

TEST_F(ClickTiming, SmileDisplayGoesSmilingThenSingleArmedThenOvertimeThenFreezes)
{
    struct Step {
        double ms;
        ProgressState state;
        std::uint32_t rgb;
        const char* label;
    };
    const Step steps[] = {
        {0, ProgressState::Idle, 0xFFFFFF, "\xF0\x9F\x98\x90"},
        {300, ProgressState::Smiling, 0x009900, "\xF0\x9F\x99\x82"},
        {600, ProgressState::Smiling, 0x009900, "\xF0\x9F\x99\x82"},
        {601, ProgressState::SingleArmed, 0xF14F00, "\xE2\x91\xA0"},
        {1500, ProgressState::SingleArmed, 0xF14F00, "\xE2\x91\xA0"},
        {1501, ProgressState::Overtime, 0xF10000, "\xE2\x9D\x8C"},
    };
    dialog.progressState = static_cast<int>(ProgressState::NoFace);
    for (const Step& step : steps) {
        at(step.ms);
        dialog.onSmileStep(true);
        EXPECT_EQ(state(), step.state) << step.ms;
        EXPECT_EQ(shown().rgb, step.rgb) << step.ms;
        EXPECT_EQ(shown().label, step.label) << step.ms;
    }
    const float lastProgress = dialog.progress;
    const std::size_t paints = platform.followerPaints.size();
    at(1900);
    dialog.onSmileStep(true);  // past smileLimit: state and pie stay
    EXPECT_EQ(state(), ProgressState::Overtime);
    EXPECT_EQ(dialog.progress, lastProgress);
    EXPECT_EQ(platform.followerPaints.size(), paints + 1);  // only the redraw
}

TEST_F(ClickTiming, SmilePieIsTheFractionOfTheKindsWholeWindow)
{
    at(0);
    dialog.onSmileStep(true);
    at(750);
    dialog.onSmileStep(true);
    EXPECT_FLOAT_EQ(dialog.progress, 0.5f);  // 0.75 of singleEnd 1.5
    EXPECT_NEAR(shown().pieEndX, 0, 0.01);
    EXPECT_NEAR(shown().pieEndY, 35, 0.01);

    dialog.onSmileStep(false);
    dialog.clickType = ClickType::Double;
    at(1000);
    dialog.onSmileStep(true);
    at(1600);
    dialog.onSmileStep(true);
    EXPECT_FLOAT_EQ(dialog.progress, 0.25f);  // 0.6 of doubleEnd 2.4
}

// --- smile, Double kind: singleEnd 1.5, singleLimit 1.8, doubleEnd 2.4, doubleLimit 2.7 ---

struct DoubleReleaseCase {
    double lastSmilingMs;
    ProgressState shownBeforeRelease;
    int clicks;
};

class DoubleKindRelease : public ClickTiming, public ::testing::WithParamInterface<DoubleReleaseCase> {};

TEST_P(DoubleKindRelease, GivesWhatTheDisplayShowedAtTheLastSmilingFrame)
{
    dialog.clickType = ClickType::Double;
    dialog.leftClickDouble = true;
    for (double t = 0; t < GetParam().lastSmilingMs; t += 20) {
        at(t);
        dialog.onSmileStep(true);
    }
    at(GetParam().lastSmilingMs);
    dialog.onSmileStep(true);
    EXPECT_EQ(state(), GetParam().shownBeforeRelease);
    at(GetParam().lastSmilingMs + 20);
    dialog.onSmileStep(false);
    EXPECT_EQ(clicks(), GetParam().clicks);
    EXPECT_EQ(state(), ProgressState::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    DoubleKind, DoubleKindRelease,
    ::testing::Values(DoubleReleaseCase{600, ProgressState::Smiling, 0},
                      DoubleReleaseCase{1000, ProgressState::SingleArmed, 1},
                      DoubleReleaseCase{1499, ProgressState::SingleArmed, 1},
                      DoubleReleaseCase{1500, ProgressState::SingleArmed, 2},  // doubleChosen from singleEnd on
                      DoubleReleaseCase{1700, ProgressState::DoubleArmed, 2},  // within releaseGrace of singleEnd
                      DoubleReleaseCase{2000, ProgressState::DoubleArmed, 2},  // between singleLimit and doubleEnd
                      DoubleReleaseCase{2400, ProgressState::DoubleArmed, 2},
                      DoubleReleaseCase{2401, ProgressState::Overtime, 0},
                      DoubleReleaseCase{2800, ProgressState::Overtime, 0}),  // past doubleLimit
    lastSmileName);

TEST_F(ClickTiming, RightAndDragKindsKeepTheToolbarsOvertimeLimit)
{
    dialog.clickType = ClickType::Right;
    dialog.smileLimit = 1.0f;
    smileUntil(1200);
    EXPECT_EQ(platform.injected.size(), 0u);
    EXPECT_EQ(dialog.smileLimit, 1.0f);
    smileUntil(900);
    EXPECT_EQ(platform.injected.size(), 2u);  // right down, right up
}

// --- quick smile: secQuickClick 0.6 ---

TEST_F(ClickTiming, QuickSmileClicksOncePerSmile)
{
    for (int ms = 0; ms <= 3000; ms += 20) {
        at(ms);
        dialog.onQuickSmileStep(true);
        // 0.600 s is still below the setting's float value 0.6f.
        if (ms == 600) {
            EXPECT_EQ(clicks(), 0);
            EXPECT_EQ(state(), ProgressState::Smiling);
        }
        if (ms == 620) {
            EXPECT_EQ(clicks(), 1);
        }
    }
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(state(), ProgressState::Smiling);
    EXPECT_TRUE(shown().fullDisc);  // the held smile reads 0: a full disc

    at(3020);
    dialog.onQuickSmileStep(false);
    EXPECT_EQ(state(), ProgressState::Idle);
    for (int ms = 3040; ms <= 3660; ms += 20) {
        at(ms);
        dialog.onQuickSmileStep(true);
    }
    EXPECT_EQ(clicks(), 2);
}

// --- restarts: a failed frame, frames that stopped coming, no face in view ---

// A smile under way when its timing restarts ends without a click, and the pie that promised
// one goes: the restart from lost frames shows Idle, the one from a lost face the no-face look.
TEST_F(ClickTiming, RestartCutsOffASmileWithoutAClick)
{
    struct Case {
        const char* name;
        void (MouseDialog::*restart)();
        ProgressState look;
    };
    for (const Case& c : {Case{"restart", &MouseDialog::restartTriggerTimers, ProgressState::Idle},
                          Case{"face absent", &MouseDialog::onFaceAbsent, ProgressState::NoFace}}) {
        SCOPED_TRACE(c.name);
        platform.injected.clear();
        for (int ms = 0; ms <= 1000; ms += 20) {  // into the Single window
            at(ms);
            dialog.onSmileStep(true);
        }
        ASSERT_EQ(state(), ProgressState::SingleArmed);
        (dialog.*c.restart)();
        EXPECT_EQ(state(), c.look);
        EXPECT_TRUE(shown().fullDisc);
        at(1020);
        dialog.onSmileStep(false);
        EXPECT_EQ(clicks(), 0);
    }
}

TEST_F(ClickTiming, StateChangesRepaintWithTheStatesColourAndLabel)
{
    dialog.showNoFace();
    EXPECT_EQ(state(), ProgressState::NoFace);
    EXPECT_EQ(shown().rgb, 0xC2C2A3u);
    EXPECT_EQ(shown().label, "");
    EXPECT_TRUE(shown().fullDisc);
    dialog.showIdle();
    EXPECT_EQ(state(), ProgressState::Idle);
    EXPECT_EQ(shown().label, "\xF0\x9F\x98\x90");
    EXPECT_TRUE(shown().fullDisc);
}

// The detector hands "face seen" over just before the camera goes: the follower must not
// show a face once the camera is gone, but the next pass's word is shown again.
TEST_F(ClickTiming, AFaceHandedOverBeforeTheCameraWentIsNotShownAfterIt)
{
    dialog.showNoFace();
    dialog.requestFaceIndicator(true);
    dialog.forgetFace();
    platform.runPosted();
    EXPECT_EQ(state(), ProgressState::NoFace);

    dialog.requestFaceIndicator(true);
    platform.runPosted();
    EXPECT_EQ(state(), ProgressState::Idle);
}

// A config.xml without the smile times reads them as 0: every window has no length.
TEST_F(ClickTiming, WindowsOfNoLengthDrawAWholePie)
{
    dialog.secSmile = dialog.secOneClick = dialog.secDoubleClick = 0;
    at(0);
    dialog.onSmileStep(true);
    EXPECT_TRUE(std::isfinite(dialog.progress));
    EXPECT_TRUE(std::isfinite(shown().pieEndX) && std::isfinite(shown().pieEndY));
    EXPECT_TRUE(shown().fullDisc);
}

TEST_F(ClickTiming, InitialLookIsAFullDiscInColourZeroWithoutLabel)
{
    dialog.OnInitDialog();
    ASSERT_EQ(platform.followerPaints.size(), 1u);
    EXPECT_EQ(shown().rgb, 0xC2C2A3u);
    EXPECT_EQ(shown().label, "");
    EXPECT_TRUE(shown().fullDisc);
    EXPECT_FLOAT_EQ(dialog.doubleLimit, 2.7f);
}

}  // namespace
