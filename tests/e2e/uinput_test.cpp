// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on /dev/uinput, through its stand-in (tools/testuinput): what reaches the
// kernel as the head moves and dwells, and what a user is told when no way can work.
#include "Scenario.h"

#include <linux/input.h>

#include <fstream>

namespace {
struct DeviceEvent {
    int type, code, value;
};

std::vector<DeviceEvent> deviceEvents(const std::filesystem::path& log)
{
    std::vector<DeviceEvent> events;
    std::ifstream in(log);
    for (std::string word; in >> word;) {
        if (word != "event")
            continue;
        DeviceEvent e{};
        in >> e.type >> e.code >> e.value;
        events.push_back(e);
    }
    return events;
}
}  // namespace

class UinputScenario : public Scenario {
protected:
    UinputScenario()
    {
        tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTUINPUT_LIBRARY);
        tevrona.setEnv("TEVRONA_TEST_UINPUT", device.string());
    }
    const std::filesystem::path device = tevrona.scratch() / "uinput.log";
};

TEST_F(UinputScenario, TheHeadMovesTheDevicePointerAndADwellPressesItsLeftButton)
{
    tevrona.writeConfig({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}, {"mouseClick", "0"}});
    tevrona.start({"--camera", liveCamera(video("dwell.avi")), "--pointer", "uinput"});
    const auto pressedAndReleased = [&] {
        int presses = 0, releases = 0;
        for (const DeviceEvent& e : deviceEvents(device))
            if (e.type == EV_KEY && e.code == BTN_LEFT)
                (e.value ? presses : releases) += 1;
        return presses > 0 && releases == presses;
    };
    ASSERT_TRUE(eventually(pressedAndReleased, 40s)) << "no dwell click reached the device";

    // The head's move to the right, in absolute positions from the middle of the screen.
    std::vector<int> xs;
    for (const DeviceEvent& e : deviceEvents(device))
        if (e.type == EV_ABS && e.code == ABS_X)
            xs.push_back(e.value);
    ASSERT_FALSE(xs.empty());
    EXPECT_GT(xs.back() - xs.front(), 40);
}

TEST_F(UinputScenario, AWaylandDesktopWithNoWayToMoveThePointerSaysWhatIsMissingAndEnds)
{
    tevrona.setEnv("XDG_SESSION_TYPE", "wayland");
    tevrona.setEnv("WAYLAND_DISPLAY", "no-such-compositor");
    tevrona.setEnv("TEVRONA_TEST_UINPUT_FAULT", "missing");
    launch(video("still.avi"), false);
    const auto text = tevrona.answerMessage(desktop, 20s);
    ASSERT_TRUE(text) << "no message";
    EXPECT_NE(text->find("zwlr_virtual_pointer_manager_v1"), std::string::npos) << *text;
    EXPECT_NE(text->find("sudo modprobe uinput"), std::string::npos) << *text;
    EXPECT_NE(text->find("X11 session"), std::string::npos) << *text;
    EXPECT_EQ(tevrona.process().waitExit(10s), 1);
}

// With uinput, X cannot tell Tevrona's virtual mouse from the user's: the first start's welcome
// does not promise that using the mouse pauses Tevrona.
TEST_F(UinputScenario, WelcomeDoesNotPromiseThatTheHandPauses)
{
    tevrona.start({"--camera", video("still.avi"), "--pointer", "uinput"});
    const auto text = tevrona.answerMessage(desktop, 20s);
    ASSERT_TRUE(text) << "no welcome";
    EXPECT_EQ(text->rfind("Welcome to Tevrona", 0), 0u) << *text;
    EXPECT_NE(text->find("Tevrona cannot see your physical mouse"), std::string::npos) << *text;
    EXPECT_EQ(text->find("Using your hand on the mouse pauses Tevrona"), std::string::npos) << *text;
}
