// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks as a target window receives them: dwell clicks of each kind, smile clicks, drag.
#include "Scenario.h"
#include "TargetClient.h"

namespace {

// Button events split into clicks: events closer than a second belong to one click.
std::vector<std::vector<TargetEvent>> clicks(const std::vector<TargetEvent>& buttons)
{
    std::vector<std::vector<TargetEvent>> result;
    for (const TargetEvent& e : buttons) {
        if (result.empty() || e.time - result.back().back().time > 1000)
            result.emplace_back();
        result.back().push_back(e);
    }
    return result;
}

// "1+ 1- 1+ 1-" for two left presses and releases.
std::string shape(const std::vector<TargetEvent>& click)
{
    std::string text;
    for (const TargetEvent& e : click)
        text += (text.empty() ? "" : " ") + std::to_string(e.button) + (e.kind == "press" ? "+" : "-");
    return text;
}

}  // namespace

class ClickScenario : public Scenario {
protected:
    // A target pad beside the main window with the pointer put just left of it before
    // tracking starts: the head then moves it onto the pad.
    std::unique_ptr<TargetClient> padRightOfPointer()
    {
        const Rect area = besideMainWindow();
        start = {area.x + 40, area.y + area.height / 2};
        pad = {start.x + 60, area.y, area.x + area.width - start.x - 60, area.height};
        return startTargets({});
    }

    // A pad beside the main window with the pointer put in its middle.
    std::unique_ptr<TargetClient> padUnderPointer()
    {
        pad = besideMainWindow();
        start = pad.centre();
        return startTargets({});
    }

    // A pad beside the main window holding an item, with the pointer put on the item.
    std::unique_ptr<TargetClient> padWithItem(Rect item)
    {
        pad = besideMainWindow();
        start = {pad.x + item.x + item.width / 2, pad.y + item.y + item.height / 2};
        return startTargets(item);
    }

    Rect pad;
    Point start;

private:
    std::unique_ptr<TargetClient> startTargets(std::optional<Rect> item)
    {
        auto client = std::make_unique<TargetClient>(xvfb.display(), std::vector<Target>{{"pad", pad}}, item);
        desktop.warpPointer(start);
        return client;
    }
};

struct DwellCase {
    const char* name;
    int mouseClick;
    std::string firstClick, secondClick;
    int savedMouseClick;
};

void PrintTo(const DwellCase& c, std::ostream* out) { *out << c.name; }

class DwellClick : public ClickScenario, public ::testing::WithParamInterface<DwellCase> {};

TEST_P(DwellClick, HoldingStillClicksAtThePointerOncePerDwellCycle)
{
    const DwellCase& c = GetParam();
    tevrona.writeConfig(
        {{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", std::to_string(c.mouseClick)}});
    launch(liveCamera(video("dwell.avi")));
    const auto targets = padRightOfPointer();
    ASSERT_TRUE(waitForTracking());

    // First click: where the head has taken the pointer, right at it.
    ASSERT_TRUE(eventually([&] { return !clicks(targets->buttons()).empty(); }, 30s)) << "no dwell click";
    std::this_thread::sleep_for(1500ms);  // the rest of this click, and nothing more yet
    const Point pointer = desktop.pointer();
    auto seen = clicks(targets->buttons());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(shape(seen[0]), c.firstClick);
    for (const TargetEvent& e : seen[0])
        EXPECT_LE(distance(e.at, pointer), 2) << "the click did not land at the pointer";
    // A double click within the usual desktop double-click time, 400 ms.
    EXPECT_LE(seen[0].back().time - seen[0].front().time, 400u);
    // A dwell click is the program's own input: no pause, the follower stays.
    EXPECT_TRUE(desktop.follower());

    // Holding on: the next click one dwell cycle (2 s + 0.8 s) after the first.
    ASSERT_TRUE(eventually([&] { return clicks(targets->buttons()).size() >= 2; }, 10s)) << "no second dwell click";
    std::this_thread::sleep_for(500ms);
    seen = clicks(targets->buttons());
    EXPECT_EQ(shape(seen[1]), c.secondClick);
    const double cycle = (seen[1].front().time - seen[0].front().time) / 1000.0;
    EXPECT_GE(cycle, 2.3);
    EXPECT_LE(cycle, 4.0);

    // Closing the window saves the kind in force.
    ASSERT_TRUE(desktop.window("Tevrona", "NORMAL"));
    desktop.closeWindow(desktop.window("Tevrona", "NORMAL")->id);
    ASSERT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("mouseClick"), c.savedMouseClick);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DwellClick,
                         ::testing::Values(DwellCase{"Single", 0, "1+ 1-", "1+ 1-", 0},
                                           DwellCase{"Double", 1, "1+ 1- 1+ 1-", "1+ 1- 1+ 1-", 1},
                                           // After a right click the kind is back on the left kind.
                                           DwellCase{"Right", 2, "3+ 3-", "1+ 1-", 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct SmileCase {
    const char* name;
    const char* video;
    size_t clicks;
};

void PrintTo(const SmileCase& c, std::ostream* out) { *out << c.name; }

class SmileClick : public ClickScenario, public ::testing::WithParamInterface<SmileCase> {};

TEST_P(SmileClick, OnlyASmileOfTheRightLengthClicks)
{
    tevrona.writeConfig(
        {{"detectDwellFlag", "0"}, {"detectSmileGeoFlag", "1"}, {"detectSmileAIFlag", "0"}, {"mouseClick", "0"}});
    launch(liveCamera(video(GetParam().video)));
    const auto targets = padUnderPointer();
    ASSERT_TRUE(waitForTracking());
    // The whole video, to its end.
    EXPECT_TRUE(eventually([&] { return tevrona.printed(cameraLostText) == 1; }, 60s)) << tevrona.output();
    const auto seen = clicks(targets->buttons());
    ASSERT_EQ(seen.size(), GetParam().clicks);
    for (const auto& click : seen)
        EXPECT_EQ(shape(click), "1+ 1-");
}

INSTANTIATE_TEST_SUITE_P(Lengths, SmileClick,
                         ::testing::Values(SmileCase{"HeldAndReleased", "smile-good.avi", 1},
                                           SmileCase{"TooShortOrTooLong", "smile-bad.avi", 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ClickScenario, TwoDwellClicksDragAnItem)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "3"}});
    launch(liveCamera(video("drag.avi")));
    const Rect item{40, besideMainWindow().height / 2 - 20, 40, 40};
    const auto targets = padWithItem(item);
    ASSERT_TRUE(waitForTracking());
    ASSERT_TRUE(eventually([&] { return targets->lastDrop().has_value(); }, 40s)) << "the item was not dropped";
    const auto seen = clicks(targets->buttons());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(shape(seen[0]), "1+");
    EXPECT_EQ(shape(seen[1]), "1-");
    EXPECT_GE(targets->lastDrop()->x - (pad.x + item.x), 80) << "the item did not move with the head";
}
