// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mutter.h"

#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The portal checks the caller's desktop against the portals it has.
constexpr const char* desktopName = "GNOME";
}  // namespace

Mutter::Mutter()
    : root("tevrona-e2e-mutter", {{"WAYLAND_DISPLAY", wayland}, {"DISPLAY", ""}, {"XDG_CURRENT_DESKTOP", desktopName}})
{
    for (const char* program : {"/usr/bin/mutter", "/usr/libexec/xdg-desktop-portal-gnome", "/usr/bin/dbus-daemon"})
        if (!fs::exists(program))
            throw std::runtime_error(std::string(program) + " is not installed: tools/setup-debian.sh installs it");
    root.startBus();

    compositor = std::make_unique<ChildProcess>(root.command(
        {"/usr/bin/mutter", "--headless", "--wayland", "--wayland-display", wayland, "--virtual-monitor", "1280x800"},
        "mutter.log"));
    // It tells which display its Xwayland took only in its log.
    const std::regex xDisplayLine("Using public X11 display (:[0-9]+)");
    const bool started = eventually(
        [&] {
            std::smatch found;
            const std::string text = root.log("mutter.log");
            if (!std::regex_search(text, found, xDisplayLine))
                return false;
            x = found[1];
            for (const fs::directory_entry& entry : fs::directory_iterator(runtimeDir()))
                if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth."))
                    xAuthority = entry.path();
            return !xAuthority.empty() && fs::exists(runtimeDir() / wayland);
        },
        30s);
    if (!started)
        throw std::runtime_error("mutter did not start:\n" + output());
}

std::map<std::string, std::string> Mutter::clientEnvironment() const
{
    auto environment = WaylandSession::clientEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = root.busAddress();
    environment["XAUTHORITY"] = xAuthority.string();
    environment["XDG_CURRENT_DESKTOP"] = desktopName;
    return environment;
}

void Mutter::answerWindow(const std::string& title, const std::vector<std::string>& keys,
                          std::optional<std::pair<int, int>> pointer)
{
    // A copy in our folder: the build tree may be closed to the session's user.
    const fs::path program = root.path() / "e2e_desktop_keys";
    fs::copy_file(TEVRONA_E2E_DESKTOP_KEYS, program, fs::copy_options::overwrite_existing);
    std::vector<std::string> argv = {program.string()};
    if (pointer)
        argv.insert(argv.end(), {"--pointer", std::to_string(pointer->first) + "," + std::to_string(pointer->second)});
    argv.push_back(title);
    argv.insert(argv.end(), keys.begin(), keys.end());
    keyboard = std::make_unique<ChildProcess>(root.command(argv, "keys.log"));
}

bool Mutter::answered(std::chrono::milliseconds timeout) const
{
    return eventually([&] { return root.log("keys.log").find("pressed") != std::string::npos; }, timeout);
}

std::string Mutter::output() const
{
    return "--- mutter:\n" + root.log("mutter.log") + "--- session bus and portals:\n" + root.log("bus.log")
           + "--- keys:\n" + root.log("keys.log");
}
