// SPDX-License-Identifier: GPL-3.0-or-later
#include "KWin.h"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The portal checks the caller's desktop against the portals it has.
constexpr const char* desktopName = "KDE";
constexpr const char* portal = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde";
}  // namespace

KWin::KWin()
    : root("tevrona-e2e-kwin", {{"WAYLAND_DISPLAY", wayland},
                                {"DISPLAY", ""},
                                {"XDG_CURRENT_DESKTOP", desktopName},
                                {"QT_QPA_PLATFORM", ""}})  // the portal's dialogs on Wayland, as in Plasma
{
    for (const char* program : {"/usr/bin/kwin_wayland", portal, "/usr/bin/dbus-daemon"})
        if (!fs::exists(program))
            throw std::runtime_error(std::string(program) + " is not installed: tools/setup-debian.sh installs it");
    root.startBus();

    // Tevrona's main window below the middle, at the left, as on sway: the pointer starts in the
    // middle, over the target window.
    fs::create_directories(root.path() / "home" / ".config");
    std::ofstream(root.path() / "home" / ".config" / "kwinrulesrc")
        << "[General]\ncount=1\nrules=1\n\n[1]\nDescription=Tevrona below the middle\n"
        << "title=Tevrona\ntitlematch=1\nwmclass=tevrona\nwmclassmatch=1\nposition=0,460\npositionrule=2\n";

    // kwin_wayland carries a file capability (CAP_SYS_RESOURCE) that a container's bounding set
    // may lack, and then no one may run it; a copy has none and runs as any program does.
    const fs::path program = root.path() / "kwin_wayland";
    fs::copy_file("/usr/bin/kwin_wayland", program);
    // It tells its Xwayland's display only to the programs it starts, such as this one. That
    // Xwayland admits only its own user: the suite's root looks at our windows too.
    const fs::path sessionFile = root.path() / "session.env";
    const fs::path tell = root.path() / "tell-display";
    std::ofstream(tell) << "#!/bin/sh\nxhost +si:localuser:root >/dev/null\nprintenv DISPLAY > " << sessionFile.string()
                        << "\n";
    fs::permissions(tell, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                              | fs::perms::others_exec);
    compositor = std::make_unique<ChildProcess>(
        root.command({program.string(), "--virtual", "--xwayland", "--no-lockscreen", "--no-global-shortcuts",
                      "--socket", wayland, "--width", "1280", "--height", "800", tell.string()},
                     "kwin.log"));
    const bool started = eventually(
        [&] {
            std::ifstream in(sessionFile);
            return std::getline(in, x) && !x.empty() && fs::exists(runtimeDir() / wayland);
        },
        30s);
    if (!started)
        throw std::runtime_error("KWin did not start:\n" + output());
}

std::map<std::string, std::string> KWin::clientEnvironment() const
{
    auto environment = WaylandSession::clientEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = root.busAddress();
    environment["XAUTHORITY"] = "";  // its Xwayland asks for no cookie
    environment["XDG_CURRENT_DESKTOP"] = desktopName;
    return environment;
}

std::string KWin::output() const
{
    return "--- kwin:\n" + root.log("kwin.log") + "--- session bus and portals:\n" + root.log("bus.log");
}
