// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mutter.h"

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// One number serves as both user and group id: the chown calls in the constructor and
// ChildProcess's setgid and setuid all use it.
constexpr uid_t nobody = 65534;

// The portal checks the caller's desktop against the portals it has.
constexpr const char* desktopName = "GNOME";
}  // namespace

// Each step rests on the one before: folders, their owner, the bus, then mutter, which is handed
// the bus's address. A throw part way still cleans up, stopping the processes before the folder
// goes, because root is declared first and so destroyed last.
Mutter::Mutter()
{
    for (const char* program : {"/usr/bin/mutter", "/usr/libexec/xdg-desktop-portal-gnome", "/usr/bin/dbus-daemon"})
        if (!fs::exists(program))
            throw std::runtime_error(std::string(program) + " is not installed: tools/setup-debian.sh installs it");
    fs::create_directories(runtimeDir());
    fs::create_directories(root.path() / "home");
    // This replaces the mode instead of adding to it, leaving 0700, as the XDG base directory
    // specification asks of a runtime folder.
    fs::permissions(runtimeDir(), fs::perms::owner_all);
    // Only root can switch users. Otherwise owner stays empty and the session runs as the
    // harness's user. The chown has to precede the bus, which creates its socket in this folder
    // after the switch: mkdtemp made the folder accessible to its owner alone.
    if (geteuid() == 0) {
        owner = nobody;
        for (const fs::path& path : {root.path(), runtimeDir(), root.path() / "home"})
            if (chown(path.c_str(), nobody, nobody) != 0)
                throw std::runtime_error("chown failed: " + path.string());
    }

    // The bus starts the portals on demand, with its own environment: the session's.
    const fs::path socket = root.path() / "bus";
    bus = std::make_unique<ChildProcess>(sessionCommand(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()},
        "bus.log"));
    if (!eventually([&] { return fs::exists(socket); }, 15s))
        throw std::runtime_error("the session bus did not start:\n" + output());

    compositor = std::make_unique<ChildProcess>(sessionCommand(
        {"/usr/bin/mutter", "--headless", "--wayland", "--wayland-display", wayland, "--virtual-monitor", "1280x800"},
        "mutter.log"));
    // It tells which display its Xwayland took only in its log.
    const std::regex xDisplayLine("Using public X11 display (:[0-9]+)");
    const bool started = eventually(
        [&] {
            std::smatch found;
            // The match holds iterators into the searched string, so the text needs a name and
            // must still be alive when found[1] is read.
            const std::string text = log("mutter.log");
            if (!std::regex_search(text, found, xDisplayLine))
                return false;
            // Only the bracketed group is kept: "Using public X11 display :1" gives ":1".
            x = found[1];
            for (const fs::directory_entry& entry : fs::directory_iterator(runtimeDir()))
                if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth."))
                    xAuthority = entry.path();
            // The display's log line alone is not enough: polling goes on until the cookie file
            // and the Wayland socket exist too.
            return !xAuthority.empty() && fs::exists(runtimeDir() / wayland);
        },
        30s);
    if (!started)
        throw std::runtime_error("mutter did not start:\n" + output());
}

// The entries replace the harness's variables of the same names, so the empty DISPLAY hides the
// harness's own X server from the session.
ProcessCommand Mutter::sessionCommand(std::vector<std::string> argv, const std::string& logName) const
{
    ProcessCommand command;
    command.argv = std::move(argv);
    command.env = {{"HOME", (root.path() / "home").string()},
                   {"XDG_RUNTIME_DIR", runtimeDir().string()},
                   {"DBUS_SESSION_BUS_ADDRESS", busAddress()},
                   {"WAYLAND_DISPLAY", wayland},
                   {"DISPLAY", ""},
                   {"XDG_CURRENT_DESKTOP", desktopName},
                   {"XDG_SESSION_TYPE", "wayland"}};
    command.workDir = root.path();
    command.output = root.path() / logName;
    command.user = owner;
    return command;
}

std::string Mutter::busAddress() const { return "unix:path=" + (root.path() / "bus").string(); }

std::map<std::string, std::string> Mutter::clientEnvironment() const
{
    auto environment = WaylandSession::clientEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress();
    environment["XAUTHORITY"] = xAuthority.string();
    environment["XDG_CURRENT_DESKTOP"] = desktopName;
    return environment;
}

// Returns once the helper is started; answered() does the waiting. With pointer {640, 400} the
// arguments are --pointer 640,400, then the title, then the keys.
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
    keyboard = std::make_unique<ChildProcess>(sessionCommand(argv, "keys.log"));
}

bool Mutter::answered(std::chrono::milliseconds timeout) const
{
    return eventually([&] { return log("keys.log").find("pressed") != std::string::npos; }, timeout);
}

// A log that does not exist yet reads as empty text, so polling can begin before the file appears
// and output() works after an early failure.
std::string Mutter::log(const std::string& name) const
{
    std::ifstream in(root.path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Mutter::output() const
{
    return "--- mutter:\n" + log("mutter.log") + "--- session bus and portals:\n" + log("bus.log") + "--- keys:\n"
           + log("keys.log");
}
