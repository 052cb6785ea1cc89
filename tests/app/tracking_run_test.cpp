// SPDX-License-Identifier: GPL-3.0-or-later
// The tracking run around the frame step: Start/Stop refusals, mouse observation,
// the physical-mouse pause and its end, and restarting by dwelling on Start/Stop.
#include "MainWindowFixture.h"

#include <QCheckBox>

namespace {
// Each test gets a main window already started on a default config, then calls its handlers
// directly (OnStartStop, onMouseActivity, beforeFrameStep, OnTimer) in the order a run would.
// Results are read back from fields of the window, tracker and mouse, and from the platform object
// that records messages, pointer moves and injected clicks.
class TrackingRun : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        writeDefaultConfig();
        start();
        // Drops whatever start-up reported, so the refusal tests can compare the whole list with a
        // single message.
        platform.messages.clear();
    }

    // Works in screen coordinates, like platform.pointer. The button is asked for its place on
    // each call, so the window must have been started first.
    ScreenPoint startStopCentre() const
    {
        const QPushButton* b = window->button(ToolbarButton::StartStop);
        const QPoint centre = b->mapToGlobal(b->rect().center());
        return {centre.x(), centre.y()};
    }
};
using Kind = MouseActivity::Kind;
}  // namespace

TEST_F(TrackingRun, StartRefusesWithoutModels)
{
    tracker->facemarkLoaded = false;
    window->OnStartStop();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please add the required files to the folder"});
    EXPECT_FALSE(tracker->camera.isOpened());
    // A refused start does not use up the first start, and it leaves no countdown behind: a period
    // of 0 is how a timer that is not running shows.
    EXPECT_TRUE(window->firstStartPending);
    EXPECT_EQ(window->countdownBox()->text(), "Start");
    EXPECT_FALSE(window->countdownBox()->isEnabled());
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownEnd), 0);
}

TEST_F(TrackingRun, StartRefusesWithoutCamera)
{
    // A path with no file behind it makes opening fail the same way whether or not the machine has
    // a webcam.
    window->cameraSource = (folder / "no such video.avi").string();
    window->OnStartStop();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please connect your webcam"});
    EXPECT_FALSE(tracker->camera.isOpened());
    EXPECT_TRUE(tracker->stopped);
    EXPECT_TRUE(window->firstStartPending);
    EXPECT_FALSE(window->previewCreated);
}

TEST_F(TrackingRun, ObserverKeepsTheLeftButtonAndActivityFlags)
{
    struct Case {
        Kind kind;
        bool injected;
        bool leftBefore;
        bool leftAfter;
        bool activity;
    };
    // Press and release rows begin with the opposite of what a physical event would set, so a
    // wrong change shows: a physical LeftUp turns true into false, while an injected one must
    // leave true alone.
    const Case cases[] = {
        {Kind::Move, false, true, true, true},
        {Kind::LeftDown, false, false, true, true},
        {Kind::LeftUp, false, true, false, true},
        {Kind::OtherButton, false, true, true, false},
        // Our own injection is not the user taking the mouse, and our own drag press
        // must not hold the pointer (the head carries the drag to its drop point).
        {Kind::Move, true, false, false, false},
        {Kind::LeftDown, true, false, false, false},
        {Kind::LeftUp, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << (c.injected ? " injected" : " physical"));
        window->leftButtonFlag = c.leftBefore;
        // Cleared for each row, or activity from an earlier row would carry over into the rows
        // that expect none.
        window->mouseActivityFlag = false;
        window->onMouseActivity(MouseActivity{c.kind, c.injected});
        EXPECT_EQ(window->leftButtonFlag, c.leftAfter);
        EXPECT_EQ(window->mouseActivityFlag, c.activity);
    }
}

// Recording and pausing are two steps: onMouseActivity raises the flag, and the next
// beforeFrameStep turns it into a pause and clears it, so one movement is not counted again.
TEST_F(TrackingRun, PhysicalMouseStartsAPauseOfPauseTime)
{
    tracker->stopped = false;
    // Seconds here, milliseconds in the timer: 2.5 must become 2500. The fraction would reveal a
    // cut to whole seconds, which gives 2000.
    window->pauseTime = 2.5f;
    platform.followerVisible = true;
    mouse->dwellTimerRunning = true;
    mouse->dwellTimerIdle = false;
    window->onMouseActivity(MouseActivity{Kind::Move, false});
    window->beforeFrameStep();
    EXPECT_TRUE(tracker->pausedByMouse);
    EXPECT_FALSE(platform.followerVisible);
    EXPECT_FALSE(mouse->dwellTimerRunning);
    EXPECT_TRUE(mouse->dwellTimerIdle);  // the next still frame starts a new dwell
    EXPECT_FALSE(window->mouseActivityFlag);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::MousePause), 2500);
}

TEST_F(TrackingRun, OwnInputMarkConsumesTheActivityWithoutAPause)
{
    tracker->stopped = false;
    // The press below arrives as not injected, so only this mark tells it from the user's. The
    // frame step spends the mark together with the activity.
    window->onOwnInput();
    window->onMouseActivity(MouseActivity{Kind::LeftDown, false});
    window->beforeFrameStep();
    EXPECT_FALSE(tracker->pausedByMouse);
    EXPECT_FALSE(window->syntheticInputSeen);
    EXPECT_FALSE(window->mouseActivityFlag);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::MousePause), 0);
}

TEST_F(TrackingRun, EndOfPauseJoinsThePointerWithoutAJump)
{
    tracker->pausedByMouse = true;
    // Gives both filters a history, so the test can see it dropped. Old steps would otherwise
    // blend into the first movement after the pause.
    tracker->stepXFilter.update(12.0);
    tracker->stepYFilter.update(-3.0);
    // Deliberately far from the pointer at (300, 400): resuming from this old target would throw
    // the pointer back to (50, 60).
    tracker->pointerTarget = ScreenPoint{50, 60};
    mouse->progressState = static_cast<int>(ProgressState::Smiling);
    window->SetTimer(MainWindowTimer::MousePause, 4000);
    ASSERT_EQ(window->timerPeriod(MainWindowTimer::MousePause), 4000);
    platform.pointer = {300, 400};
    platform.followerVisible = false;

    window->OnTimer(MainWindowTimer::MousePause);
    EXPECT_FALSE(tracker->stepXFilter.started);
    EXPECT_FALSE(tracker->stepYFilter.started);
    EXPECT_EQ(tracker->pointerTarget.load().x, 300);
    EXPECT_EQ(tracker->pointerTarget.load().y, 400);
    EXPECT_EQ(platform.pointerMoves.back(), (ScreenPoint{300, 400}));
    // The follower sits 10 to the right of the pointer and 10 above it: 300 + 10 and 400 - 10.
    EXPECT_EQ(platform.followerPos, (ScreenPoint{310, 390}));
    EXPECT_FALSE(tracker->pausedByMouse);
    EXPECT_EQ(mouse->progressState, static_cast<int>(ProgressState::Idle));
    EXPECT_TRUE(platform.followerVisible);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::MousePause), 0);
}

TEST_F(TrackingRun, StoppedClickingRestartsOnlyFromStrictlyInsideStartStop)
{
    ASSERT_TRUE(tracker->stopped);
    const QPushButton* b = window->button(ToolbarButton::StartStop);
    const QPoint topLeft = b->mapToGlobal(QPoint(0, 0));
    struct Case {
        const char* name;
        ScreenPoint pointer;
        bool accrues;
    };
    // The left edge row uses the button's own first column and must fail, while one pixel further
    // in accrues. The right edge row is topLeft.x() + width, one past the last column.
    const Case cases[] = {
        {"centre", startStopCentre(), true},
        {"one inside the left edge", {topLeft.x() + 1, topLeft.y() + 5}, true},
        {"on the left edge", {topLeft.x(), topLeft.y() + 5}, false},
        {"on the right edge", {topLeft.x() + b->width(), topLeft.y() + 5}, false},
        {"below", {topLeft.x() + 5, topLeft.y() + b->height() + 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse->dwellTimerIdle = true;
        mouse->dwellTimerRunning = false;
        // Visible before every row, so the rows outside the button prove that the step hides the
        // follower.
        platform.followerVisible = true;
        platform.pointer = c.pointer;
        window->beforeFrameStep();
        EXPECT_EQ(mouse->dwellTimerRunning, c.accrues);
        EXPECT_EQ(mouse->dwellTimerIdle, !c.accrues);
        EXPECT_EQ(platform.followerVisible, c.accrues);
    }
}

TEST_F(TrackingRun, DwellOnStartStopEndsInAClickThatTheProgramPerforms)
{
    platform.pointer = startStopCentre();
    const float total = mouse->secDwellStartTime + mouse->dwellDuration;
    // Runs in 40 ms frames with one frame to spare for rounding, and ends at the first injected
    // event. A total of 1 second would allow 27 steps, from 0 to 1040.
    for (int ms = 0; ms <= static_cast<int>(total * 1000) + 40 && platform.injected.empty(); ms += 40) {
        window->beforeFrameStep();
        platform.advanceMs(40);
    }
    // Must be an ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(platform.injected.empty());
    EXPECT_EQ(platform.injected.front().button, MouseButtonEvent::LeftPress);
    EXPECT_TRUE(window->syntheticInputSeen);  // the click marked itself as our own
}
