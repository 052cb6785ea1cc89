// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Wayland compositor of the suite's own, as its clients see it: its sockets, the user they
// must run as, and what else the session offers them.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class WaylandSession {
public:
    virtual ~WaylandSession() = default;
    virtual const std::string& waylandDisplay() const = 0;  // the socket's name in runtimeDir()
    virtual const std::string& xDisplay() const = 0;        // its Xwayland's
    virtual std::filesystem::path runtimeDir() const = 0;
    // The user its clients must run as to reach it; nothing when that is ours.
    virtual std::optional<uid_t> user() const = 0;
    virtual std::string output() const = 0;  // its log, for failure reports

    // The environment of a program the session starts.
    virtual std::map<std::string, std::string> clientEnvironment() const
    {
        return {{"DISPLAY", xDisplay()},
                {"WAYLAND_DISPLAY", waylandDisplay()},
                {"XDG_RUNTIME_DIR", runtimeDir().string()},
                {"XDG_SESSION_TYPE", "wayland"}};
    }
};
