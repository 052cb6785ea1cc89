// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionRoot.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// Builds the folder tree of one desktop session and describes the processes that run in it. The
// constructor settles owner and environment once, and command() puts both on each process it
// describes, the bus included. The bus address is in the environment from the start, but nothing
// listens there until startBus() returns.
constexpr uid_t nobody = 65534;
}

SessionRoot::SessionRoot(const std::string& prefix, std::map<std::string, std::string> sessionEnvironment)
    : root(prefix), environment(std::move(sessionEnvironment))
{
    fs::create_directories(runtimeDir());
    fs::create_directories(root.path() / "home");
    // The XDG rules ask for a runtime folder that its owner alone can enter.
    fs::permissions(runtimeDir(), fs::perms::owner_all);
    if (geteuid() == 0) {
        owner = nobody;
        // chown does not descend into folders, so each one is named.
        for (const fs::path& folder : {root.path(), runtimeDir(), root.path() / "home"})
            if (chown(folder.c_str(), nobody, nobody) != 0)
                throw std::runtime_error("chown failed: " + folder.string());
    }
    // Set last, so these four win over values the caller passed under the same names.
    environment["HOME"] = (root.path() / "home").string();
    environment["XDG_RUNTIME_DIR"] = runtimeDir().string();
    environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress();
    environment["XDG_SESSION_TYPE"] = "wayland";
}

std::string SessionRoot::busAddress() const { return "unix:path=" + (root.path() / "bus").string(); }

void SessionRoot::startBus()
{
    const fs::path socket = root.path() / "bus";
    bus = std::make_unique<ChildProcess>(command(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()},
        "bus.log"));
    // The daemon creates the socket when it begins to listen, so the file's presence is the sign
    // that clients can connect.
    if (!eventually([&] { return fs::exists(socket); }, 15s))
        throw std::runtime_error("the session bus did not start:\n" + log("bus.log"));
}

ProcessCommand SessionRoot::command(std::vector<std::string> argv, const std::string& logName) const
{
    ProcessCommand command;
    command.argv = std::move(argv);
    command.env = environment;
    command.workDir = root.path();
    command.output = root.path() / logName;
    // Empty unless the suite runs as root.
    command.user = owner;
    return command;
}

std::string SessionRoot::log(const std::string& name) const
{
    // A log not written yet reads as empty text, not as an error.
    std::ifstream in(root.path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
