#include "RecordingPlatform.h"

#include <gtest/gtest.h>

namespace {

using Timeline = std::vector<std::string>;

class ClickActuator : public ::testing::Test {
protected:
    RecordingPlatform platform;
    MouseDialog dialog{platform};

    void SetUp() override
    {
        dialog.mainWindow = platform.mainWindowFor(dialog);
        makeSoundReady(dialog, platform);
        platform.pointer = {960, 540};
    }
};

// Pointer (960, 540) on 1920 × 1080, in 0..65535 per axis, truncated.
constexpr int atX = 32784;
constexpr int atY = 32797;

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
    EXPECT_EQ(platform.timeline, GetParam().expected);
    // Every event carries the position read before the click.
    for (const auto& event : platform.injected) {
        EXPECT_EQ(event.dx, atX);
        EXPECT_EQ(event.dy, atY);
    }
    EXPECT_EQ(platform.pointer, (ScreenPoint{960, 540}));
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, ClickSequence,
    ::testing::Values(
        SequenceCase{"Single", ClickType::Single, false,
                     {"sound", "message 0x8007", "event 0x2", "event 0x4", "event 0x8001"}},
        SequenceCase{"DoubleNotChosen", ClickType::Double, false,
                     {"sound", "message 0x8007", "event 0x2", "event 0x4", "event 0x8001"}},
        SequenceCase{"DoubleChosen", ClickType::Double, true,
                     {"sound", "message 0x8007", "event 0x2", "event 0x4", "event 0x2", "event 0x4",
                      "event 0x8001", "sound"}},
        SequenceCase{"Right", ClickType::Right, false,
                     {"sound", "message 0x8007", "message 0x8001", "event 0x8008", "event 0x8010"}},
        SequenceCase{"DragPress", ClickType::Drag, false,
                     {"sound", "message 0x8007", "event 0x8003", "event 0x8001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClickActuator, ScalesByThePrimaryScreenNotTheWholeDesktop)
{
    platform.desktop = {3840, 1080};
    platform.primary = {1920, 1080};
    dialog.performClick();
    ASSERT_EQ(platform.injected.size(), 3u);
    EXPECT_EQ(platform.injected[2], (VirtualPlatform::InjectedEvent{0x8001, atX, atY}));
}

TEST_F(ClickActuator, TheFarCornerMapsToTheEndOfTheRange)
{
    platform.pointer = {1919, 1079};
    dialog.performClick();
    EXPECT_EQ(platform.injected.back(), (VirtualPlatform::InjectedEvent{0x8001, 65535, 65535}));
}

TEST_F(ClickActuator, RightClickRestoresTheRememberedLeftKind)
{
    for (const bool leftDouble : {false, true}) {
        dialog.leftClickDouble = leftDouble;
        dialog.clickType = ClickType::Right;
        dialog.performClick();
        EXPECT_EQ(dialog.clickType, leftDouble ? ClickType::Double : ClickType::Single);
    }
}

TEST_F(ClickActuator, RightClickOverACaptionInjectsNothingAndKeepsTheKind)
{
    for (bool* caption : {&dialog.overMainCaption, &dialog.overOptionsCaption}) {
        platform.timeline.clear();
        *caption = true;
        dialog.clickType = ClickType::Right;
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "message 0x8007"}));
        EXPECT_EQ(dialog.clickType, ClickType::Right);
        *caption = false;
    }
}

TEST_F(ClickActuator, TwoDragClicksPressHereAndReleaseWhereThePointerIsThen)
{
    dialog.leftClickDouble = true;
    dialog.clickType = ClickType::Drag;
    dialog.performClick();
    EXPECT_FALSE(dialog.dragButtonUp);
    EXPECT_EQ(dialog.clickType, ClickType::Drag);

    platform.timeline.clear();
    platform.injected.clear();
    platform.pointer = {100, 200};
    dialog.performClick();
    EXPECT_EQ(platform.timeline, (Timeline{"sound", "message 0x8007", "message 0x8001", "event 0x8004", "event 0x8001"}));
    EXPECT_EQ(platform.injected.back(), (VirtualPlatform::InjectedEvent{0x8001, 3415, 12147}));
    EXPECT_TRUE(dialog.dragButtonUp);
    EXPECT_EQ(dialog.clickType, ClickType::Double);
}

TEST_F(ClickActuator, DragStartedOnACaptionDragsThatWindowWithoutInjecting)
{
    struct Case {
        bool MouseDialog::*caption;
        bool MouseDialog::*windowDrag;
    };
    for (const Case c : {Case{&MouseDialog::overMainCaption, &MouseDialog::mainWindowDrag},
                         Case{&MouseDialog::overOptionsCaption, &MouseDialog::optionsWindowDrag}}) {
        platform.timeline.clear();
        dialog.clickType = ClickType::Drag;
        dialog.*(c.caption) = true;
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "message 0x8007"}));
        EXPECT_TRUE(dialog.*(c.windowDrag));
        EXPECT_FALSE(dialog.dragButtonUp);

        // The release may happen anywhere: it ends the window drag, still without injecting.
        dialog.*(c.caption) = false;
        platform.timeline.clear();
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"sound", "message 0x8007", "message 0x8001"}));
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
    dialog.releaseDragPress();
    EXPECT_EQ(platform.timeline, (Timeline{"event 0x4"}));
    EXPECT_TRUE(dialog.dragButtonUp);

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
    dialog.clickType = ClickType::Single;
    dialog.performClick();
    EXPECT_FALSE(dialog.dragButtonUp);
    dialog.clickType = ClickType::Drag;
    platform.timeline.clear();
    dialog.performClick();
    EXPECT_EQ(platform.timeline, (Timeline{"sound", "message 0x8007", "message 0x8001", "event 0x8004", "event 0x8001"}));
}

TEST_F(ClickActuator, NoSoundWhenSwitchedOffOrUnavailable)
{
    dialog.clickType = ClickType::Double;
    dialog.doubleChosen = true;
    for (bool* off : {&dialog.needSound, &dialog.audioReady}) {
        *off = false;
        platform.timeline.clear();
        dialog.performClick();
        EXPECT_EQ(platform.timeline, (Timeline{"message 0x8007", "event 0x2", "event 0x4", "event 0x2", "event 0x4",
                                               "event 0x8001"}));
        *off = true;
    }
}

TEST_F(ClickActuator, WorksBeforeTheMainWindowExists)
{
    dialog.mainWindow = nullptr;
    dialog.performClick();
    EXPECT_EQ(platform.injected.size(), 3u);
}

}  // namespace
