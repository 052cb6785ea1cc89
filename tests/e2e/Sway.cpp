// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sway.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
constexpr uid_t nobody = 65534;
}

Sway::Sway(TargetPlace target)
{
    if (!fs::exists("/usr/bin/sway"))
        throw std::runtime_error("sway is not installed: tools/setup-debian.sh installs it");
    fs::create_directories(runtimeDir());
    fs::permissions(runtimeDir(), fs::perms::owner_all);
    const fs::path sessionFile = root.path() / "session.env";
    // Its clients learn the sockets from its environment; so do we.
    std::ofstream(root.path() / "config")
        << "xwayland enable\n"
        << "output HEADLESS-1 mode 1280x800\n"
        // The target above our windows; Tevrona's main window (a fixed-size dialog, so
        // floating) below the middle, where the pointer starts.
        << "for_window [title=\"^target$\"] floating enable, resize set " << target.width << " " << target.height
        << ", move position " << target.x << " " << target.y << "\n"
        << "for_window [title=\"^Tevrona$\"] move position 0 460\n"
        // Its Xwayland admits only its own user: the suite's root looks at our windows too.
        << "exec sh -c 'xhost +si:localuser:root >/dev/null; printenv WAYLAND_DISPLAY DISPLAY > "
        << sessionFile.string() << "'\n";
    if (geteuid() == 0) {
        owner = nobody;
        for (const fs::path& path : {root.path(), runtimeDir()})
            if (chown(path.c_str(), nobody, nobody) != 0)
                throw std::runtime_error("chown failed: " + path.string());
    }

    ProcessCommand command;
    command.argv = {"/usr/bin/sway", "-c", (root.path() / "config").string()};
    command.env = {{"HOME", root.path().string()},   {"XDG_RUNTIME_DIR", runtimeDir().string()},
                   {"WAYLAND_DISPLAY", ""},          {"WLR_BACKENDS", "headless"},
                   {"WLR_LIBINPUT_NO_DEVICES", "1"}, {"WLR_RENDERER", "pixman"}};
    command.workDir = root.path();
    command.output = root.path() / "sway.log";
    command.user = owner;
    compositor = std::make_unique<ChildProcess>(command);

    const bool started = eventually(
        [&] {
            std::ifstream in(sessionFile);
            std::getline(in, wayland);
            std::getline(in, x);
            return !x.empty() && fs::exists(runtimeDir() / wayland);
        },
        15s);
    if (!started)
        throw std::runtime_error("sway did not start:\n" + output());
}

std::string Sway::output() const
{
    std::ifstream in(root.path() / "sway.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
