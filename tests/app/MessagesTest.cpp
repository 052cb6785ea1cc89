// Application messages: own-input mark, click kind restore, and window drags by head motion.
#include "MainWindowFixture.h"

namespace {
class Messages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Must come first: it makes the test's folder and sets platform.folder, which
        // writeDefaultConfig saves into.
        MainWindowFixture::SetUp();
        writeDefaultConfig();
        start();
    }
};
}

TEST_F(Messages, SyntheticInputMarksOwnInput)
{
    window->handleMessage(WM_APP_SYNTHETIC_INPUT, 0);
    EXPECT_TRUE(tracker->syntheticInputSeen);
}

TEST_F(Messages, RestoreClickReturnsToTheRememberedLeftKind)
{
    // Double is set as the remembered left kind before the right click, so the restore has to
    // bring back Double and not a plain single click.
    mouse->leftClickDouble = true;
    window->OnRightClick();
    window->handleMessage(WM_APP_RESTORE_CLICK, 0);
    EXPECT_EQ(mouse->clickType, ClickType::Double);
    EXPECT_EQ(window->shownImage(1023), ButtonImage::DoubleActive);
    EXPECT_EQ(window->shownImage(1024), ButtonImage::RightIdle);
}

TEST_F(Messages, HeadDragMovesEachAxisOnlyWhileTheWindowStaysOnScreen)
{
    struct Case {
        const char* name;
        QPoint start;
        int stepX, stepY;
        QPoint end;
    };
    tracker->screenWidth = 1920;
    tracker->screenHeight = 1080;
    const QSize size = window->frameGeometry().size();
    // From lastLeft - 5, a step of 5 puts the right edge at 1920 and is refused; a step of 4 ends
    // at 1919 and is taken.
    const int lastLeft = 1920 - size.width();  // right edge on the screen size
    // The limits are strict and each axis is judged alone: top 8 - 7 = 1 is refused while left
    // still goes from 100 to 104, but 9 - 7 = 2 is allowed.
    const Case cases[] = {
        {"both axes", {100, 100}, 5, -7, {105, 93}},
        {"top would reach 1: horizontal only", {100, 8}, 4, -7, {104, 8}},
        {"top stays above 1", {100, 9}, 4, -7, {104, 2}},
        {"left would reach 1: vertical only", {3, 100}, -2, 6, {3, 106}},
        {"right would reach the screen width", {lastLeft - 5, 100}, 5, 1, {lastLeft - 5, 101}},
        {"right stays inside", {lastLeft - 5, 100}, 4, 0, {lastLeft - 1, 100}},
        {"bottom would reach the screen height", {100, 1080 - size.height() - 3}, 1, 3, {101, 1080 - size.height() - 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->move(c.start);
        tracker->stepX = c.stepX;
        tracker->stepY = c.stepY;
        window->handleMessage(WM_APP_DRAG_MAIN_WINDOW, 0);
        EXPECT_EQ(window->frameGeometry().topLeft(), c.end);
        // A drag must not resize the window; the edge positions in the table also rest on this
        // size, read once before the loop.
        EXPECT_EQ(window->frameGeometry().size(), size);
    }
}
