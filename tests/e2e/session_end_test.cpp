// SPDX-License-Identifier: GPL-3.0-or-later
// The session ends tevrona without its Exit button: a signal (logout, kill, Ctrl+C) or the X
// server going away. Nothing changed during the run is lost. Also: a second instance, and a
// start without any X display.
#include "Scenario.h"

#include <algorithm>
#include <csignal>
#include <map>

namespace {

struct SignalCase {
    const char* name;
    int number;
    bool tracking;  // sent during a tracking run, with both workers running
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SessionSignal : public Scenario, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SessionSignal, SavesTheSettingsChangedDuringTheRunAndEndsCleanly)
{
    tevrona.writeConfig({{"detectDwellFlag", "0"}, {"mouseClick", "0"}});
    launch(video("still.avi"));
    if (GetParam().tracking) {
        clickToolbar("T");
        ASSERT_TRUE(waitForTracking(10s));
    }
    clickToolbar("D");
    clickToolbar("2x");
    clickToolbar("O");
    // The program takes its clicks in order: once the window of the last one shows, the first
    // two have been taken.
    ASSERT_TRUE(desktop.waitForWindow("Options", 10s)) << "the clicks did not reach the program";
    kill(tevrona.process().pid(), GetParam().number);
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("detectDwellFlag"), 1);
    EXPECT_EQ(tevrona.configValue("mouseClick"), 1);
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_FALSE(std::filesystem::exists(tevrona.configFolder() / "config.xml.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionSignal,
                         ::testing::Values(SignalCase{"SigtermWhileTracking", SIGTERM, true},
                                           SignalCase{"SigintBeforeTracking", SIGINT, false},
                                           SignalCase{"SighupBeforeTracking", SIGHUP, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// At the first start the welcome waits to be read; a logout then still ends the program, and
// the settings file it creates holds the initial values.
TEST_F(Scenario, SigtermWhileTheFirstStartMessageWaitsEndsTheProgramAndSaves)
{
    launch(video("still.avi"), false);
    ASSERT_TRUE(desktop.waitForWindow("Tevrona", 15s, "DIALOG"));
    ASSERT_EQ(tevrona.messages().size(), 1u);
    EXPECT_EQ(tevrona.messages()[0].rfind("Welcome to Tevrona", 0), 0u) << tevrona.messages()[0];
    kill(tevrona.process().pid(), SIGTERM);
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("detectSmileGeoFlag"), 1);
    EXPECT_EQ(tevrona.configValue("needSound"), 1);
}

// The X session ends: the server goes, and tevrona's connections with it.
TEST_F(Scenario, XServerGoingAwaySavesTheSettings)
{
    tevrona.writeConfig({{"detectDwellFlag", "0"}});
    launch(video("still.avi"));
    clickToolbar("T");
    ASSERT_TRUE(waitForTracking(10s));
    clickToolbar("D");
    clickToolbar("O");
    ASSERT_TRUE(desktop.waitForWindow("Options", 10s)) << "the clicks did not reach the program";
    xvfb.stop();
    const auto status = tevrona.process().waitExit(10s);
    ASSERT_TRUE(status) << "still running without its X server";
    EXPECT_NE(*status, 128 + SIGABRT);
    EXPECT_NE(*status, 128 + SIGSEGV);
    EXPECT_EQ(tevrona.configValue("detectDwellFlag"), 1);
}

TEST_F(Scenario, ASecondInstanceSaysOneIsRunningAndLeavesTheSettingsAlone)
{
    tevrona.writeConfig({{"mouseClick", "0"}});
    launch(video("still.avi"));
    clickToolbar("2x");

    Tevrona second(xvfb.display());
    second.setEnv("XDG_CONFIG_HOME", (tevrona.configFolder().parent_path()).string());
    second.start({"--camera", video("still.avi")});
    EXPECT_EQ(second.answerMessage(desktop, 15s), "Tevrona is already running.");
    EXPECT_EQ(second.process().waitExit(10s), 1);
    EXPECT_EQ(tevrona.configValue("mouseClick"), 0) << "the second instance wrote nothing";

    clickToolbar("E");
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("mouseClick"), 1);
}

// A settings folder where no lock file can be made (read-only) still keeps a second
// instance from running beside the first.
TEST_F(Scenario, ASecondInstanceOnAReadOnlySettingsFolderSaysOneIsRunning)
{
    tevrona.writeConfig({});
    tevrona.makeConfigReadOnly();
    launch(video("still.avi"));

    Tevrona second(xvfb.display());
    second.makeConfigReadOnly();  // the same user as the first
    second.setEnv("XDG_CONFIG_HOME", (tevrona.configFolder().parent_path()).string());
    second.start({"--camera", video("still.avi")});
    EXPECT_EQ(second.answerMessage(desktop, 15s), "Tevrona is already running.");
    EXPECT_EQ(second.process().waitExit(10s), 1);
    EXPECT_TRUE(tevrona.process().running());
}

// Without X (no DISPLAY, a Wayland session without one, an X server that is not there):
// one line that says what is missing and what Tevrona needs, and a plain failure status.
TEST(NoXDisplay, OneLineSaysTevronaNeedsAnX11Session)
{
    struct Case {
        std::map<std::string, std::string> env;
        std::string says;
    };
    const Case cases[] = {
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "tevrona: no X display (DISPLAY is not set)"},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, "tevrona: this Wayland session has no X display"},
        {{{"DISPLAY", ":999"}, {"WAYLAND_DISPLAY", ""}}, "tevrona: cannot open the X display \":999\""},
    };
    for (const Case& c : cases) {
        Tevrona tevrona("");
        for (const auto& [name, value] : c.env)
            tevrona.setEnv(name, value);
        tevrona.setEnv("QT_QPA_PLATFORM", "");
        tevrona.start({});
        EXPECT_EQ(tevrona.process().waitExit(10s), 1) << c.says;
        const std::string output = tevrona.output();
        EXPECT_EQ(output.rfind(c.says, 0), 0u) << output;
        EXPECT_NE(output.find("; Tevrona needs an X11 session.\n"), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

}  // namespace
