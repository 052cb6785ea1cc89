// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPlatform.h"

#include <gtest/gtest.h>

namespace {

using Timeline = std::vector<std::string>;

// platform is declared first because the dialog and the recording window are built on it and it
// must outlive both.
class ClickActuator : public ::testing::Test {
protected:
    RecordingPlatform platform;
    MouseDialog dialog{platform};
    RecordingMainWindow mainWindow{platform, dialog};

    void SetUp() override
    {
        // Without this link the timeline would lack the "own input" and "restore left click"
        // entries.
        dialog.mainWindow = &mainWindow;
        makeSoundReady(dialog, platform);
        platform.pointer = {960, 540};
    }
};

// The closing move of a click at the pointer (960, 540) of the fixture.
const std::string moveHere = "move to 960,540";

struct SequenceCase {
    const char* name;
    ClickType kind;
    bool doubleChosen;
    Timeline expected;
};

class ClickSequence : public ClickActuator, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ClickSequence, InjectsTheKindsEventsAfterTheSoundAndTheSyntheticInputMark)
{
    dialog.clickType = GetParam().kind;
    dialog.doubleChosen = GetParam().doubleChosen;
    dialog.performClick();
    // Every move goes to the position read before the click.
    EXPECT_EQ(platform.timeline, GetParam().expected);
    EXPECT_EQ(platform.pointer, (ScreenPoint{960, 540}));
}

// The second sound of a chosen double click comes after its closing move. The right click puts the
// left kind back before its own events and has no closing move. The drag's first click joins the
// move and the press in one event and sends no release.
INSTANTIATE_TEST_SUITE_P(
    EachKind, ClickSequence,
    ::testing::Values(
        SequenceCase{
            "Single", ClickType::Single, false, {"sound", "own input", "left press", "left release", moveHere}},
        SequenceCase{"DoubleNotChosen",
                     ClickType::Double,
                     false,
                     {"sound", "own input", "left press", "left release", moveHere}},
        SequenceCase{
            "DoubleChosen",
            ClickType::Double,
            true,
            {"sound", "own input", "left press", "left release", "left press", "left release", moveHere, "sound"}},
        SequenceCase{"Right",
                     ClickType::Right,
                     false,
                     {"sound", "own input", "restore left click", "right press", "right release"}},
        SequenceCase{
            "DragPress", ClickType::Drag, false, {"sound", "own input", moveHere + " + left press", moveHere}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// On two screens side by side the move stays at the pointer's pixel, on either screen.
TEST_F(ClickActuator, MovesToThePointersPixelOnADesktopOfTwoScreens)
{
    // Two screens of 1920 by 1080: x 960 is the middle of the left one, x 2880 (1920 + 960) the
    // middle of the right one, and y 1079 is the last row.
    platform.desktop = {3840, 1080};
    for (const ScreenPoint at : {ScreenPoint{960, 540}, ScreenPoint{2880, 1079}}) {
        platform.injected.clear();
        platform.pointer = at;
        dialog.performClick();
        // Press, release and move. ASSERT stops on a shorter list, before index 2 reads past its
        // end.
        ASSERT_EQ(platform.injected.size(), 3u);
        EXPECT_EQ(platform.injected[2], (MouseInput{.moveTo = at}));
    }
}

// A move that went through scaled coordinates could land a pixel off at the edge, so the last
// pixel of a 1920 by 1080 screen is compared exactly.
TEST_F(ClickActuator, TheFarCornerIsReachedExactly)
{
    platform.pointer = {1919, 1079};
    dialog.performClick();
    EXPECT_EQ(platform.injected.back(), (MouseInput{.moveTo = ScreenPoint{1919, 1079}}));
}

TEST_F(ClickActuator, RightClickRestoresTheRememberedLeftKind)
{
    for (const bool leftDouble : {false, true}) {
        dialog.leftClickDouble = leftDouble;
        // Set again on each pass, since the previous right click has put a left kind in its place.
        dialog.clickType = ClickType::Right;
        dialog.performClick();
        // The recording window sets this kind from the argument it is given, so the check shows
        // that the dialog passed on leftClickDouble.
        EXPECT_EQ(dialog.clickType, leftDouble ? ClickType::Double : ClickType::Single);
    }
}

TEST_F(ClickActuator, RightClickOverACaptionInjectsNothingAndKeepsTheKind)
{
    // One caption flag is on at a time, so each is shown to stop the events by itself.
    for (bool* caption : {&dialog.overMainCaption, &dialog.overOptionsCaption}) {
        platform.timeline.clear();
        *caption = true;
        dialog.clickType = ClickType::Right;
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "own input"}));
        EXPECT_EQ(dialog.clickType, ClickType::Right);
        *caption = false;
    }
}

TEST_F(ClickActuator, TwoDragClicksPressHereAndReleaseWhereThePointerIsThen)
{
    // With the left kind double, the last check can tell a restored kind from a plain Single.
    dialog.leftClickDouble = true;
    dialog.clickType = ClickType::Drag;
    dialog.performClick();
    // dragButtonUp false marks a press under way, and it makes the next drag click the release.
    EXPECT_FALSE(dialog.dragButtonUp);
    EXPECT_EQ(dialog.clickType, ClickType::Drag);

    platform.timeline.clear();
    platform.injected.clear();
    platform.pointer = {100, 200};
    dialog.performClick();
    // The release carries no position: it takes effect where the pointer already is, and the move
    // follows it.
    EXPECT_EQ(platform.timeline,
              (Timeline{"sound", "own input", "restore left click", "left release", "move to 100,200"}));
    EXPECT_EQ(platform.injected.back(), (MouseInput{.moveTo = ScreenPoint{100, 200}}));
    EXPECT_TRUE(dialog.dragButtonUp);
    EXPECT_EQ(dialog.clickType, ClickType::Double);
}

TEST_F(ClickActuator, DragStartedOnACaptionDragsThatWindowWithoutInjecting)
{
    struct Case {
        bool MouseDialog::*caption;
        bool MouseDialog::*windowDrag;
    };
    // Both passes use one dialog, so the release in the first must clear its drag flag and set
    // dragButtonUp, or the second would not begin with a press.
    for (const Case c : {Case{&MouseDialog::overMainCaption, &MouseDialog::mainWindowDrag},
                         Case{&MouseDialog::overOptionsCaption, &MouseDialog::optionsWindowDrag}}) {
        platform.timeline.clear();
        dialog.clickType = ClickType::Drag;
        dialog.*(c.caption) = true;
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "own input"}));
        EXPECT_TRUE(dialog.*(c.windowDrag));
        EXPECT_FALSE(dialog.dragButtonUp);

        // The release may happen anywhere: it ends the window drag, still without injecting.
        dialog.*(c.caption) = false;
        platform.timeline.clear();
        dialog.performClick();
        // No left release here: no press was injected, so a release would reach the window under
        // the pointer without its press.
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "own input", "restore left click"}));
        EXPECT_FALSE(dialog.mainWindowDrag);
        EXPECT_FALSE(dialog.optionsWindowDrag);
        EXPECT_TRUE(dialog.dragButtonUp);
        EXPECT_EQ(dialog.clickType, ClickType::Single);
    }
}

// At shutdown: a press we hold is let go once; a window drag or no drag injects nothing.
TEST_F(ClickActuator, ReleasingTheDragPressLetsGoOnlyOfAPressWeHold)
{
    dialog.releaseDragPress();
    EXPECT_TRUE(platform.timeline.empty());

    dialog.clickType = ClickType::Drag;
    dialog.performClick();
    platform.timeline.clear();
    dialog.releaseDragPress();
    // The first call has set dragButtonUp, so this one finds nothing to let go.
    dialog.releaseDragPress();
    EXPECT_EQ(platform.timeline, (Timeline{"left release"}));
    EXPECT_TRUE(dialog.dragButtonUp);

    // The kind is still Drag, as letting go of the press restored no left click, so the next click
    // starts a window drag.
    dialog.overMainCaption = true;
    dialog.performClick();
    platform.timeline.clear();
    dialog.releaseDragPress();
    EXPECT_TRUE(platform.timeline.empty());
}

TEST_F(ClickActuator, ChoosingAnotherKindMidDragLeavesTheNextDragClickAReleaseStep)
{
    dialog.clickType = ClickType::Drag;
    dialog.performClick();
    // The Single click goes through during the drag and leaves dragButtonUp false, so the later
    // drag click releases instead of pressing again.
    dialog.clickType = ClickType::Single;
    dialog.performClick();
    EXPECT_FALSE(dialog.dragButtonUp);
    dialog.clickType = ClickType::Drag;
    platform.timeline.clear();
    dialog.performClick();
    EXPECT_EQ(platform.timeline, (Timeline{"sound", "own input", "restore left click", "left release", moveHere}));
}

TEST_F(ClickActuator, NoSoundWhenSwitchedOffOrUnavailable)
{
    // A chosen double click would sound twice, so both sounds are shown to be missing.
    dialog.clickType = ClickType::Double;
    dialog.doubleChosen = true;
    for (bool* off : {&dialog.needSound, &dialog.audioReady}) {
        *off = false;
        platform.timeline.clear();
        dialog.performClick();
        EXPECT_EQ(platform.timeline,
                  (Timeline{"own input", "left press", "left release", "left press", "left release", moveHere}));
        *off = true;
    }
}

TEST_F(ClickActuator, WorksBeforeTheMainWindowExists)
{
    dialog.mainWindow = nullptr;
    dialog.performClick();
    // The press, release and move still go out; only the calls to the window are left out.
    EXPECT_EQ(platform.injected.size(), 3u);
}

}  // namespace
