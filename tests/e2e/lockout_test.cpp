// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing may lock a hands-free user out: boxes and dialogs opened during tracking stay
// reachable by hand and by head, above the always-on-top main window; the window keeps its
// whole toolbar under a window manager and at twice the pixel density; no lock file left
// behind keeps Tevrona from starting.
#include "Scenario.h"

#include <algorithm>
#include <csignal>
#include <fstream>

namespace {

// The toolbar strip of the main window: 27 of its 222 dialog units in height.
Rect toolbarStrip(const ScreenWindow& main)
{
    return {main.frame.x, main.frame.y, main.frame.width, main.rect.y - main.frame.y + main.rect.height * 27 / 222};
}

// A message box's one OK button sits at its lower right corner.
Point okButton(const ScreenWindow& box)
{
    return {box.rect.x + box.rect.width - 50, box.rect.y + box.rect.height - 25};
}

}  // namespace

class ManagedScenario : public Scenario {
protected:
    ManagedScenario() { startWindowManager(); }
};

TEST_F(ManagedScenario, MessageBoxDuringTrackingShowsAboveAndTheHandThenTheHeadCloseIt)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"},
                         {"detectSmileGeoFlag", "0"},
                         {"pauseTime", "1."},
                         {"editKeyboard", "\"/nonexistent/keyboard\""}});
    launch(liveCamera(video("still.avi")));
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking());

    clickToolbar("OSK");
    const auto box = desktop.waitUntilPlaced("Tevrona", 10s, "DIALOG");
    ASSERT_TRUE(box) << "no message box";
    const auto main = desktop.window("Tevrona", "NORMAL");
    ASSERT_TRUE(main);
    EXPECT_TRUE(eventually([&] { return stackedAbove(box->id, main->id); }, 5s)) << "the box is under the main window";
    screenshot("message-box.png");

    // The hand takes the mouse (the run pauses: the follower goes) and puts the pointer on
    // OK, where it stays.
    const Point ok = okButton(*box);
    for (int step = 5; step >= 0 && desktop.follower(); --step) {
        desktop.physicalMoveTo({ok.x - 10 * step, ok.y});
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_TRUE(eventually([&] { return !desktop.follower(); }, 1s)) << "the hand did not pause the run";
    desktop.physicalMoveTo(ok);
    for (const PointerSample& s : samplePointer(600ms))
        ASSERT_EQ(s.at, ok) << "the pointer was pulled away from the box " << s.seconds << " s after the hand";

    // Then the head holds still on it, and the dwell click presses OK. The guide then opens at
    // its on-screen keyboard section, another window of the same title and type.
    const auto shown = [&](Window id) {
        const auto all = desktop.windows();
        return std::any_of(all.begin(), all.end(), [&](const ScreenWindow& w) { return w.id == id; });
    };
    EXPECT_TRUE(eventually([&] { return !shown(box->id); }, 15s)) << "dwell did not close the box";
    EXPECT_TRUE(eventually([&] { return desktop.window("Tevrona", "DIALOG").has_value(); }, 10s))
        << "no guide after the box";
    EXPECT_EQ(tevrona.messages().size(), 1u);
    EXPECT_TRUE(tevrona.process().running());
}

TEST_F(ManagedScenario, CollapsedWindowKeepsTheWholeToolbar)
{
    tevrona.writeConfig({});
    launch(video("still.avi"));
    const int fullHeight = mainWindow.rect.height;
    clickToolbar("H");
    const int toolbarHeight = fullHeight * 27 / 222;
    ASSERT_TRUE(eventually([&] { return desktop.window("Tevrona", "NORMAL")->rect.height < fullHeight; }, 15s));
    const auto collapsed = desktop.waitUntilPlaced("Tevrona", 5s, "NORMAL");
    ASSERT_TRUE(collapsed);
    EXPECT_GE(collapsed->rect.height, toolbarHeight);
    clickToolbar("H");
    EXPECT_TRUE(eventually([&] { return desktop.window("Tevrona", "NORMAL")->rect.height == fullHeight; }, 15s));
}

// The screen of the issue: too small for the options window beside the main window.
class SmallScreenScenario : public Scenario {
protected:
    SmallScreenScenario() : Scenario(ScreenGeometry{"1366x768x24"}) { startWindowManager(); }
};

TEST_F(SmallScreenScenario, OptionsWindowLeavesTheToolbarFree)
{
    tevrona.writeConfig({});
    launch(video("still.avi"));
    clickToolbar("O");
    const auto placed = desktop.waitUntilPlaced("Options", 10s);
    const auto main = desktop.window("Tevrona", "NORMAL");
    ASSERT_TRUE(placed && main);
    EXPECT_FALSE(placed->frame.intersects(toolbarStrip(*main)));
    const Rect screen = desktop.screen();
    EXPECT_GE(placed->frame.x, 0);
    EXPECT_LE(placed->frame.x + placed->frame.width, screen.width);
}

class ScaleTwoScenario : public Scenario {
protected:
    ScaleTwoScenario() : Scenario(ScreenGeometry{"2560x1600x24"}) { tevrona.setEnv("QT_SCALE_FACTOR", "2"); }
};

// At the right and bottom edges, where taskbars and scroll bars are, the follower goes to the
// other side of the pointer: whole on the screen, and never over the pointer.
TEST_F(ScaleTwoScenario, FollowerStaysWholeOnTheScreenAtItsEdges)
{
    tevrona.writeConfig({{"pauseTime", "1."}});
    launch(liveCamera(video("still.avi")));
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking());
    const Rect screen = desktop.screen();
    for (const Point at : {Point{screen.width - 5, screen.height / 2}, Point{screen.width / 2, screen.height - 5},
                           Point{screen.width - 5, screen.height - 5}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        desktop.physicalMoveTo(at);
        const auto placed = [&] {
            const auto f = desktop.follower();
            return f && desktop.pointer() == at && f->rect.x >= 0 && f->rect.y >= 0
                   && f->rect.x + f->rect.width <= screen.width && f->rect.y + f->rect.height <= screen.height
                   && !(f->rect.x <= at.x && at.x < f->rect.x + f->rect.width && f->rect.y <= at.y
                        && at.y < f->rect.y + f->rect.height);
        };
        EXPECT_TRUE(eventually(placed, 10s)) << "the follower left the screen or covers the pointer";
    }
}

TEST_F(ScaleTwoScenario, FollowerBesideThePointerAndDwellOnStartStop)
{
    // A pause long enough to be seen from outside on a busy machine.
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"pauseTime", "3."}});
    launch(liveCamera(video("still.avi")));
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking());
    const auto beside = [&] {
        const auto f = desktop.follower();
        const Point p = desktop.pointer();
        return f && distance({f->rect.x, f->rect.y}, {p.x + 10, p.y - 10}) <= 3;
    };
    EXPECT_TRUE(eventually(beside, 5s)) << "the follower is not beside the pointer";
    screenshot("scale-2.png");

    // Stopped, with the pointer resting on Start/Stop: the dwell there shows its progress.
    clickToolbar("T");
    EXPECT_TRUE(eventually([&] { return !desktop.follower(); }, 3s));
    // It shows and stays (a follower that only flashes at the end of the pause would not).
    const auto dwelling = [&] {
        return desktop.follower() && (std::this_thread::sleep_for(400ms), desktop.follower());
    };
    EXPECT_TRUE(eventually(dwelling, 10s)) << "no dwell progress on Start/Stop";
}

// Opens the Advanced page of the options window; its controls' places in the window: the
// tab from the upper left corner, the scroll bar's trough under its handle from the lower
// right, and once the page is scrolled to its end, "..." from the lower left and About
// from the lower right (the window is shortened to the room under the toolbar).
namespace advanced {
const Point tab{178, 33};
const Point scrollDown{-30, -130};
const Point browse{54, -170};
const Point about{-98, -118};
}  // namespace advanced

// A dialog's lower right corner, where its OK or Cancel button is.
Point lowerRightButton(const ScreenWindow& w) { return {w.rect.x + w.rect.width - 50, w.rect.y + w.rect.height - 22}; }

TEST_F(ManagedScenario, AboutAndFileDialogOpenAboveTheMainWindowAndCloseByHand)
{
    tevrona.writeConfig({{"pauseTime", "1."}});
    launch(liveCamera(video("still.avi")));
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking());
    clickToolbar("O");
    const auto placedOptions = desktop.waitUntilPlaced("Options", 10s);
    ASSERT_TRUE(placedOptions);
    const ScreenWindow options = *placedOptions;
    const auto click = [&](Point p) {
        desktop.physicalMoveTo(p);
        std::this_thread::sleep_for(100ms);
        desktop.physicalClick(1);
    };
    const auto inOptions = [&](Point p) { return Point{options.rect.x + p.x, options.rect.y + p.y}; };
    const auto fromLowerLeft = [&](Point p) { return inOptions({p.x, options.rect.height + p.y}); };
    const auto fromLowerRight = [&](Point p) {
        return inOptions({options.rect.width + p.x, options.rect.height + p.y});
    };
    const auto aboveMain = [&](const ScreenWindow& w) {
        return stackedAbove(w.id, desktop.window("Tevrona", "NORMAL")->id);
    };
    click(inOptions(advanced::tab));
    for (int page = 0; page < 2; ++page)
        click(fromLowerRight(advanced::scrollDown));

    // About: shown above the main window, and its OK answers although the main window runs.
    click(fromLowerRight(advanced::about));
    const auto about = desktop.waitUntilPlaced("About Tevrona", 15s);
    ASSERT_TRUE(about) << "no About box";
    EXPECT_TRUE(eventually([&] { return aboveMain(*about); }, 5s)) << "the About box is under the main window";
    screenshot("about-box.png");
    click(lowerRightButton(*about));
    EXPECT_TRUE(eventually([&] { return !desktop.window("About Tevrona"); }, 15s)) << "OK did not close the About box";

    // The file dialog of "...": above the main window; Cancel closes it.
    click(fromLowerLeft(advanced::browse));
    std::optional<ScreenWindow> files;
    ASSERT_TRUE(eventually(
        [&] {
            for (const ScreenWindow& w : desktop.windows())
                if (w.type == "DIALOG" && w.title != "Options")
                    files = w;
            return files.has_value();
        },
        15s))
        << "no file dialog";
    files = desktop.waitUntilPlaced(files->title, 15s, "DIALOG");
    ASSERT_TRUE(files);
    EXPECT_TRUE(eventually([&] { return aboveMain(*files); }, 5s)) << "the file dialog is under the main window";
    screenshot("file-dialog.png");
    click(lowerRightButton(*files));
    EXPECT_TRUE(eventually([&] { return !desktop.window(files->title, "DIALOG"); }, 15s))
        << "Cancel did not close the file dialog";
    EXPECT_TRUE(tevrona.process().running());
}

// What a run killed, ended with its X server or of an earlier version leaves in the lock file,
// or a live system's other machine writes there: Tevrona starts all the same, with no box.
TEST_F(Scenario, LockFileLeftBehindDoesNotKeepTevronaFromStarting)
{
    const char* contents[] = {"", "\x01\xff garbage\n\n", "4242\ntevrona\nother-host\n0123456789abcdef\n"};
    tevrona.writeConfig({});
    for (const char* left : contents) {
        std::ofstream(tevrona.configFolder() / "tevrona.lock") << left;
        launch(video("still.avi"));
        EXPECT_TRUE(tevrona.messages().empty()) << testing::PrintToString(tevrona.messages());
        kill(tevrona.process().pid(), SIGTERM);
        ASSERT_EQ(tevrona.process().waitExit(10s), 0);
        ASSERT_TRUE(eventually([&] { return !desktop.window("Tevrona", "NORMAL"); }, 5s));
    }
}
