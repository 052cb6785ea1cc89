// SPDX-License-Identifier: GPL-3.0-or-later
// The installed tevrona as a user meets it: started by its menu entry's command from a folder
// of no importance, on a simulated webcam; its data from the installed folders, its settings
// in XDG_CONFIG_HOME, its click heard; ended by the session; started again at login by the
// autostart entry it writes. TEVRONA_INSTALL_ROOT names the root it is installed under.
#include "Scenario.h"
#include "TargetClient.h"

#include "settings/Autostart.h"
#include "platform/VirtualPlatform.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path installRoot()
{
    const char* root = std::getenv("TEVRONA_INSTALL_ROOT");
    if (!root || !*root)
        throw std::runtime_error("TEVRONA_INSTALL_ROOT names no installed tevrona");
    return root;
}

std::vector<char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The value of a key of the [Desktop Entry] group.
std::string entryValue(const fs::path& entry, const std::string& key)
{
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

bool validates(const std::string& command, const fs::path& file)
{
    return std::system((command + " '" + file.string() + "' >&2").c_str()) == 0;
}

class Installed : public Scenario {
protected:
    Installed() : Scenario(installRoot()) {}
    const fs::path root = installRoot();
    const fs::path share = root / "usr/share";
};

TEST_F(Installed, DesktopFilesValidate)
{
    EXPECT_TRUE(validates("desktop-file-validate", share / "applications/io.github.tevrona.Tevrona.desktop"));
    EXPECT_TRUE(validates("appstreamcli validate --no-net", share / "metainfo/io.github.tevrona.Tevrona.metainfo.xml"));
    for (const char* icon : {"scalable/apps/tevrona.svg", "48x48/apps/tevrona.png", "256x256/apps/tevrona.png"})
        EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor" / icon)) << icon;
    EXPECT_TRUE(fs::is_regular_file(share / "doc/tevrona/README.md"));
    EXPECT_TRUE(validates("grep -q '^License: GPL-3.0-or-later$'", share / "doc/tevrona/copyright"));
    // The user guide the toolbar opens lies with the data, where the program looks for it.
    EXPECT_TRUE(fs::is_regular_file(share / "tevrona/user-guide.html"));
    // The cascades are opencv-data's, not copies of ours.
    EXPECT_FALSE(fs::exists(share / "tevrona/haarcascade_frontalface_alt2.xml"));
}

TEST_F(Installed, UinputIsOpenToTheSeatedUserAndLoadedAtBoot)
{
    const auto text = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(text(root / "usr/lib/udev/rules.d/70-tevrona-uinput.rules").find("KERNEL==\"uinput\", TAG+=\"uaccess\""),
              std::string::npos);
    EXPECT_NE(text(root / "usr/lib/modules-load.d/tevrona-uinput.conf").find("\nuinput\n"), std::string::npos);
}

TEST_F(Installed, MenuCommandRunsFindsItsDataClicksAloudAndSavesOnSigterm)
{
    const auto menuCommand =
        parseExecValue(entryValue(share / "applications/io.github.tevrona.Tevrona.desktop", "Exec"));
    ASSERT_EQ(menuCommand, std::vector<std::string>{"tevrona"});
    const fs::path played = tevrona.scratch() / "played.raw";
    tevrona.setEnv("SDL_AUDIODRIVER", "disk");
    tevrona.setEnv("SDL_DISKAUDIOFILE", played.string());

    launch(liveCamera(video("still.avi")), false);
    EXPECT_EQ(tevrona.answerMessage(desktop, 15s).value_or("").rfind("Welcome to Tevrona", 0), 0u);
    const auto window = desktop.waitForWindow("Tevrona", 15s, "NORMAL");
    ASSERT_TRUE(window);
    mainWindow = *window;
    const Rect area = besideMainWindow();
    TargetClient pad(xvfb.display(), {{"pad", area}});
    clickToolbar("D");  // dwell clicks: a change made during the run
    clickToolbar("T");
    desktop.warpPointer(area.centre());
    ASSERT_TRUE(eventually([&] { return !pad.buttons().empty(); }, 25s)) << "no dwell click";

    // The whole click sound, played by the sound card (SDL's disk driver).
    const std::vector<char> wav = readBytes(share / "tevrona/click.wav");
    ASSERT_GT(wav.size(), 44u);
    const std::vector<char> samples(wav.begin() + 44, wav.end());
    EXPECT_TRUE(eventually(
        [&] {
            const std::vector<char> heard = readBytes(played);
            return std::search(heard.begin(), heard.end(), samples.begin(), samples.end()) != heard.end();
        },
        5s))
        << "the click was not heard";

    kill(tevrona.process().pid(), SIGTERM);
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("detectDwellFlag"), 1);
    // Only the first start's welcome, from the installed languages.xml: every data file was found.
    ASSERT_EQ(tevrona.messages().size(), 1u);
    EXPECT_NE(tevrona.messages()[0].find("To click, smile"), std::string::npos) << tevrona.messages()[0];
    EXPECT_TRUE(fs::is_empty(tevrona.scratch() / "elsewhere")) << "wrote into the current folder";
    EXPECT_FALSE(fs::exists(share / "tevrona/config.xml"));
    EXPECT_FALSE(fs::exists(root / "usr/bin/config.xml"));
}

TEST_F(Installed, AutostartEntryValidatesAndStartsTheInstalledProgram)
{
    // The entry the Advanced page writes for the running executable, in the session's config home.
    setenv("XDG_CONFIG_HOME", (tevrona.scratch() / "config").c_str(), 1);
    VirtualPlatform program;
    program.exePath = (tevrona.binFolder() / "tevrona").string();
    ASSERT_TRUE(OnAutostartClicked(true, program));
    const fs::path entry = autostartEntryPath();
    EXPECT_TRUE(validates("desktop-file-validate", entry));
    const auto command = parseExecValue(entryValue(entry, "Exec"));
    ASSERT_EQ(command, std::vector<std::string>{program.exePath});

    // At login, with the session's environment and no working folder of ours.
    tevrona.writeConfig({{"needSound", "1"}});
    tevrona.startCommand(*command);
    const auto window = desktop.waitForWindow("Tevrona", 15s, "NORMAL");
    ASSERT_TRUE(window) << "the autostart command started no Tevrona";
    mainWindow = *window;
    // The landmark model's load ends before the window takes its first click, with a message
    // if the model was not found: once Options opens, start-up is done.
    clickToolbar("O");
    ASSERT_TRUE(desktop.waitForWindow("Options", 10s)) << "start-up did not finish";
    EXPECT_TRUE(tevrona.messages().empty());
    EXPECT_FALSE(desktop.window("Tevrona", "DIALOG"));
    kill(tevrona.process().pid(), SIGTERM);
    EXPECT_EQ(tevrona.process().waitExit(10s), 0);
    EXPECT_EQ(tevrona.configValue("needSound"), 1);
}

}  // namespace
