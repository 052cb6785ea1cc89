// SPDX-License-Identifier: GPL-3.0-or-later
// The follower window's calls (own-input mark, click kind restore, window drags by head
// motion) and the options window's messages.
#include "MainWindowFixture.h"

#include "app/options/CAdvancedTab.h"
#include "app/options/OptionSlider.h"
#include "app/options/OptionsDlg.h"

namespace {
// Calls the window's handlers directly and reads the outcome from the live window, mouse and
// tracker objects. SetUp writes config.xml before start(), because starting without that file
// counts as a first start, so the tests begin from the known default settings.
class Messages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        writeDefaultConfig();
        start();
    }
};
}  // namespace

TEST_F(Messages, SyntheticInputMarksOwnInput)
{
    window->onOwnInput();
    EXPECT_TRUE(window->syntheticInputSeen);
}

// OnRightClick leaves leftClickDouble as it was, so the flag still tells which left kind to go
// back to: true gives Double with its active image, and the right button goes idle again.
TEST_F(Messages, RestoreClickReturnsToTheRememberedLeftKind)
{
    mouse->leftClickDouble = true;
    window->OnRightClick();
    window->restoreLeftClick(mouse->leftClickDouble);
    EXPECT_EQ(mouse->clickType, ClickType::Double);
    EXPECT_EQ(window->shownImage(ToolbarButton::DoubleClick), ButtonImage::DoubleActive);
    EXPECT_EQ(window->shownImage(ToolbarButton::RightClick), ButtonImage::RightIdle);
}

// The two axes are judged apart: the new left and top edges must stay above 1, the new right and
// bottom edges below the screen size. From top 8 a step of −7 gives 1 and is refused; from top 9
// it gives 2 and is taken.
TEST_F(Messages, HeadDragMovesEachAxisOnlyWhileTheWindowStaysOnScreen)
{
    struct Case {
        const char* name;
        QPoint start;
        int stepX, stepY;
        QPoint end;
    };
    const ScreenSize desktop{1920, 1080};
    const QSize size = window->frameGeometry().size();
    const int lastLeft = 1920 - size.width();  // right edge on the screen size
    const Case cases[] = {
        {"both axes", {100, 100}, 5, -7, {105, 93}},
        {"top would reach 1: horizontal only", {100, 8}, 4, -7, {104, 8}},
        {"top stays above 1", {100, 9}, 4, -7, {104, 2}},
        {"left would reach 1: vertical only", {3, 100}, -2, 6, {3, 106}},
        {"right would reach the screen width", {lastLeft - 5, 100}, 5, 1, {lastLeft - 5, 101}},
        {"right stays inside", {lastLeft - 5, 100}, 4, 0, {lastLeft - 1, 100}},
        {"bottom would reach the screen height",
         {100, 1080 - size.height() - 3},
         1,
         3,
         {101, 1080 - size.height() - 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->move(c.start);
        // The screen size travels with the step, so the limits are those of 1920 × 1080 whatever
        // screen the test runs on.
        window->dragMainWindow({c.stepX, c.stepY, desktop});
        EXPECT_EQ(window->frameGeometry().topLeft(), c.end);
        EXPECT_EQ(window->frameGeometry().size(), size);
    }
}

TEST_F(Messages, OptionChangesReachTheLiveValuesOnceTheOptionsWindowExists)
{
    window->optionChanged(OptionId::acceleration);  // no options window yet: nothing
    window->OnOptions();
    ASSERT_TRUE(window->optionsWindow);
    // Not the default 3.0, so the values can only match if the message was acted on.
    window->optionsWindow->advancedTab->slider(OptionId::acceleration).value = 4.5f;
    EXPECT_FLOAT_EQ(tracker->velocitySlider, 3.0f);
    // The message carries the slider value to the tracker and sets the coefficient with it: 0.002
    // × 4.5 − 0.0014 = 0.0076.
    window->optionChanged(OptionId::acceleration);
    EXPECT_FLOAT_EQ(tracker->velocitySlider, 4.5f);
    EXPECT_FLOAT_EQ(tracker->accelerationCoefficient, 0.0076f);
}

TEST_F(Messages, HeadDragMovesTheOptionsWindowToo)
{
    window->move(600, 300);
    window->OnOptions();
    // The opening place depends on the placement rules, so the move is measured from it and not
    // from a fixed point.
    const QPoint before = window->optionsWindow->frameGeometry().topLeft();
    window->dragOptionsWindow({7, 5, {1920, 1080}});
    EXPECT_EQ(window->optionsWindow->frameGeometry().topLeft(), before + QPoint(7, 5));
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(600, 300));
}

TEST_F(Messages, CaptionWatchesStopWritingAtShutdown)
{
    window->OnOptions();
    window->OnExit();
    // The MouseDialog is destroyed before the windows; they must not write into it then.
    mouse->overMainCaption = true;
    // Both flags are set by hand after the exit, so a watch that still cleared them on show or
    // hide would be noticed.
    mouse->overOptionsCaption = true;
    window->show();
    window->hide();
    window->optionsWindow->hide();
    EXPECT_TRUE(mouse->overMainCaption);
    EXPECT_TRUE(mouse->overOptionsCaption);
}
