// SPDX-License-Identifier: GPL-3.0-or-later
// Tevrona used by head alone, from the first start to Exit: a virtual user (VirtualUser.h)
// turns its rendered head in a closed loop with what it sees of the pointer, and clicks by
// smiling or dwelling. Its face reaches Tevrona live through the test camera. Nothing here
// touches the mouse or the keyboard, and no window is moved by the test.
#include "Scenario.h"
#include "TargetClient.h"
#include "VirtualUser.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace {

// A box's OK (or only) button, in its second right corner.
Rect lowerRightButton(const ScreenWindow& w)
{
    return {w.rect.x + w.rect.width - 80, w.rect.y + w.rect.height - 34, 60, 24};
}

// The options window's OK: the first of its three equal buttons along the bottom, each a head
// target high (44 px), inside the dialog's layout margin.
Rect optionsOk(const ScreenWindow& w)
{
    constexpr int margin = 11, spacing = 6, height = 44;
    const int width = (w.rect.width - 2 * margin - 2 * spacing) / 3;
    return {w.rect.x + margin, w.rect.y + w.rect.height - margin - height, width, height};
}

// The close button of a window's frame (openbox puts it at the right of the title bar).
Rect frameCloseButton(const ScreenWindow& w)
{
    const int titleHeight = std::max(12, w.rect.y - w.frame.y);
    return {w.frame.x + w.frame.width - titleHeight - 2, w.frame.y + 2, titleHeight - 4, titleHeight - 4};
}

// The large Close button of Tevrona's own guide, at the right of its bottom row of buttons
// (three targets wide, one high, inside the dialog's layout margin).
Rect guideClose(const ScreenWindow& w)
{
    constexpr int margin = 11, side = 44;
    return {w.rect.x + w.rect.width - margin - 3 * side, w.rect.y + w.rect.height - margin - side, 3 * side, side};
}

// A target of another program's, of this size, at shares of the way across and down the area.
Rect padIn(Rect area, double across = 0.5, double down = 0.5)
{
    constexpr int width = 160, height = 120;
    return {area.x + static_cast<int>((area.width - width) * across),
            area.y + static_cast<int>((area.height - height) * down), width, height};
}

const std::string configReadError = "Failed to open config.xml file for reading!";

}  // namespace

class HeadAlone : public Scenario {
protected:
    HeadAlone() : Scenario(ScreenGeometry{"1366x768x24"}) { startWindowManager(); }

    void launchOnVirtualUser()
    {
        tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTCAM_LIBRARY);
        tevrona.setEnv("TESTCAM_VIDEO0", user.cameraSource());
        tevrona.setEnv("TESTCAM_CONTROL", cameraControl().string());
        tevrona.setEnv("TESTCAM_LOG", cameraLog().string());
        std::ofstream(cameraControl()) << "";
        launchedAt = std::chrono::steady_clock::now();
        tevrona.start({});
    }
    std::filesystem::path cameraControl() const { return tevrona.scratch() / "camera-control"; }
    std::filesystem::path cameraLog() const { return tevrona.scratch() / "camera.log"; }
    int framesTaken()
    {
        std::ifstream log(cameraLog());
        int count = 0;
        for (std::string line; std::getline(log, line);)
            count += line.starts_with("video0 frame ");
        return count;
    }

    // A box of Tevrona's: the topmost of its dialogs other than the options window (the main
    // window is a normal window, the follower a utility one, and all share one title).
    std::optional<ScreenWindow> messageBox()
    {
        std::optional<ScreenWindow> box;
        for (const ScreenWindow& w : desktop.windows())
            if (w.wmClass == "tevrona" && w.type == "DIALOG" && w.title != "Options")
                box = w;
        return box;
    }
    // The main window, once the window manager has placed it.
    void waitForMainWindow()
    {
        const auto placed = desktop.waitUntilPlaced("Tevrona", 30s);
        ASSERT_TRUE(placed) << "no main window";
        mainWindow = *placed;
    }

    // Points at the target by head and smiles until `done` holds. A smile the program has not
    // answered after a while is smiled again (it may have gone unseen); sooner, a second smile
    // on a busy machine would click twice (people give a click a few seconds to show its effect).
    bool smileAt(Rect target, const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        constexpr auto patience = 4s;
        user.pointAt(target);
        const auto end = std::chrono::steady_clock::now() + timeout;
        auto nextSmile = std::chrono::steady_clock::now();
        bool wasSmiling = false;
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            const bool smiling = user.smiling();
            if (wasSmiling && !smiling)
                nextSmile = std::chrono::steady_clock::now() + patience;
            wasSmiling = smiling;
            if (!smiling && user.resting() && std::chrono::steady_clock::now() >= nextSmile) {
                user.smile();
                wasSmiling = true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return done();
    }
    // Points at the target by head and smiles there once.
    bool smileOnce(Rect target)
    {
        user.pointAt(target);
        if (!user.waitUntilResting(60s))
            return false;
        user.smile();
        return eventually([&] { return !user.smiling(); }, 10s);
    }
    // Switches dwell clicking on with the toolbar's Dwell button (by a smile), and closes the
    // options window with its OK by a dwell: a smile unseen is smiled again.
    bool dwellOnThenOptionsOk(const ScreenWindow& options)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (smileOnce(toolbarButton("D"))
                && dwellAt(
                    optionsOk(options), [&] { return !desktop.window("Options"); }, 30s))
                return true;
        return false;
    }
    // Points at the target by head and holds still there until `done` holds.
    bool dwellAt(Rect target, const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        user.pointAt(target);
        return eventually(done, timeout);
    }
    // The buttons a target client saw, for a failure's message.
    static std::string buttonsSeen(const TargetClient& targets)
    {
        std::string seen;
        for (const TargetEvent& e : targets.buttons())
            seen += " " + e.kind + " " + std::to_string(e.button) + " in '" + e.target + "' at "
                    + std::to_string(e.at.x) + "," + std::to_string(e.at.y) + ";";
        return seen.empty() ? " none" : seen;
    }
    bool pressedIn(const TargetClient& targets, const std::string& name)
    {
        for (const TargetEvent& e : targets.buttons())
            if (e.kind == "press" && e.target == name && e.button == 1)
                return true;
        return false;
    }

    // Pointer speeds a user of this range of head turns sets for the whole screen to be in reach.
    static std::map<std::string, std::string> userSpeeds(std::map<std::string, std::string> more = {})
    {
        more.insert({{"horSensitivity", "2.1"}, {"verSensitivity", "3.3"}});
        return more;
    }
    // Dwell on, smiles off: the settings the journey ends with, for the parts that start there.
    void writeDwellSettings()
    {
        tevrona.writeConfig(
            userSpeeds({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"secDwellStartTime", "1.0"}}));
    }

    // A user whose neutral face Tevrona's geometric test never takes for a smile at its default
    // angle, and whose smile it sees where the user smiles here: looking up at the toolbar, and
    // at the welcome's OK, just right of the screen's middle. docs/virtual-user.md has what the
    // test measures for each face: this one's smile turned left or down is not always seen, and
    // some faces looking up 15-20 degrees read as smiling, which clicked the toolbar's neighbours.
    static constexpr int clearSmiler = 1;
    VirtualUser user{xvfb.display(), tevrona.scratch(), HumanModel{}, 1, clearSmiler};

    // Options opened by smiling, Dwell switched on and the options' OK pressed by dwelling;
    // then a dwell click on a pad in another program beside the main window.
    void switchDwellOnThenClickAnotherProgram()
    {
        ASSERT_TRUE(smileAt(
            toolbarButton("O"), [&] { return desktop.window("Options").has_value(); }, 60s))
            << "Options did not open by smiling";
        const auto options = desktop.waitUntilPlaced("Options", 10s);
        ASSERT_TRUE(options);
        ASSERT_TRUE(dwellOnThenOptionsOk(*options))
            << "dwell clicking did not come on, or the options' OK did not take a dwell click";

        const Rect pad = padIn(besideMainWindow());
        TargetClient targets(xvfb.display(), {{"pad", pad}});
        ASSERT_TRUE(dwellAt(
            pad, [&] { return pressedIn(targets, "pad"); }, 60s))
            << "no dwell click on the target; buttons seen:" << buttonsSeen(targets);
    }

    // Exit by dwelling; the dwell setting is kept.
    void exitByDwell()
    {
        ASSERT_TRUE(dwellAt(
            toolbarButton("E"), [&] { return !tevrona.process().running(); }, 60s))
            << "Exit did not end Tevrona";
        EXPECT_EQ(tevrona.process().waitExit(10s), 0);
        EXPECT_EQ(tevrona.configValue("detectDwellFlag"), 1.0) << "the dwell setting was not kept";
    }
};

// The whole journey: the welcome at a first start, dwell clicking switched on in Options, a
// click in another program, the guide opened and closed, Exit.
TEST_F(HeadAlone, FirstStartToExitByHeadAlone)
{
    launchOnVirtualUser();

    // A first start, no settings at all: a welcome, read, then OK by smiling (dwelling is off).
    std::optional<ScreenWindow> welcome;
    ASSERT_TRUE(eventually([&] { return (welcome = messageBox()).has_value(); }, 30s)) << "no welcome box";
    for (const std::string& said : tevrona.messages())
        EXPECT_NE(said, configReadError) << "a first start greets with the read error";
    welcome = desktop.waitUntilPlaced(welcome->title, 10s, welcome->type);
    ASSERT_TRUE(welcome);
    const auto welcomeGone = [&] {
        const auto box = messageBox();
        return !box || box->id != welcome->id;
    };
    // The welcome says tracking starts when the countdown ends: the user reads it, sees the
    // follower window come, and only then turns to the box's OK.
    ASSERT_TRUE(waitForTracking(30s));
    ASSERT_TRUE(smileAt(lowerRightButton(*welcome), welcomeGone, 90s)) << "the welcome box did not close by head";
    screenshot("head-alone-after-welcome.png");
    waitForMainWindow();

    // Dwell clicking on, then a click in another program.
    switchDwellOnThenClickAnotherProgram();
    if (HasFatalFailure())
        return;

    // The guide opened (a window of Tevrona's, or of a browser, that was not there before),
    // and closed.
    std::set<Window> before;
    for (const ScreenWindow& w : desktop.windows())
        before.insert(w.id);
    std::optional<ScreenWindow> guide;
    const auto guideShown = [&] {
        for (const ScreenWindow& w : desktop.windows())
            if (!before.contains(w.id) && w.type != "UTILITY" && w.rect.width > 200)
                guide = w;
        return guide.has_value();
    };
    ASSERT_TRUE(dwellAt(toolbarButton("Cr"), guideShown, 60s)) << "the guide did not open";
    guide = desktop.waitUntilPlaced(guide->title, 15s, guide->type);
    ASSERT_TRUE(guide);
    screenshot("head-alone-guide.png");
    // Tevrona's own guide (no browser here) by its Close button, a browser by its frame's.
    const Rect close = guide->wmClass == "tevrona" ? guideClose(*guide) : frameCloseButton(*guide);
    ASSERT_TRUE(dwellAt(
        close, [&] { return !desktop.window(guide->title, guide->type); }, 60s))
        << "the guide did not close by head";

    exitByDwell();
    EXPECT_EQ(tevrona.messages().size(), 1u)
        << "boxes besides the welcome: " << testing::PrintToString(tevrona.messages());
}

// The same journey from saved settings (no first start, no guide).
TEST_F(HeadAlone, OptionsTargetAndExitBySmileAndDwell)
{
    tevrona.writeConfig(userSpeeds());
    launchOnVirtualUser();
    waitForMainWindow();
    ASSERT_TRUE(waitForTracking(30s));

    switchDwellOnThenClickAnotherProgram();
    if (HasFatalFailure())
        return;
    exitByDwell();
    EXPECT_TRUE(tevrona.messages().empty()) << testing::PrintToString(tevrona.messages());
}

// The camera unplugged in the middle of a run and plugged back: the run goes on with no hand
// (no box on lost frames; Tevrona keeps trying and resumes by itself).
TEST_F(HeadAlone, CameraUnpluggedAndPluggedBackRecoversWithoutAHand)
{
    writeDwellSettings();
    launchOnVirtualUser();
    waitForMainWindow();
    ASSERT_TRUE(waitForTracking(30s));
    const Rect first = padIn(besideMainWindow(), 0.1), second = padIn(besideMainWindow(), 0.9);
    TargetClient targets(xvfb.display(), {{"first", first}, {"second", second}});
    ASSERT_TRUE(dwellAt(
        first, [&] { return pressedIn(targets, "first"); }, 60s))
        << "no dwell click before; buttons seen:" << buttonsSeen(targets);

    user.rest();
    std::ofstream(cameraControl()) << "unplug 0\n";
    // Unplugged: no frame comes any more.
    int taken = framesTaken();
    const auto stalled = [&] {
        const int now = framesTaken();
        const bool same = now == taken;
        taken = now;
        return same;
    };
    ASSERT_TRUE(eventually(stalled, 15s, 1s)) << "frames still come";
    std::ofstream(cameraControl()) << "";
    EXPECT_TRUE(eventually([&] { return framesTaken() > taken + 30; }, 30s)) << "Tevrona did not take frames again";

    ASSERT_TRUE(dwellAt(
        second, [&] { return pressedIn(targets, "second"); }, 60s))
        << "no dwell click after the camera came back; buttons seen:" << buttonsSeen(targets);
    EXPECT_FALSE(messageBox()) << "a box waits for a hand";
    EXPECT_TRUE(tevrona.process().running());
}
