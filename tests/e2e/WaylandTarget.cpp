// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandTarget.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

// Runs a client program as a child process and learns what happened to its window from the log it
// writes. The constructor returns once that log opens with "ready"; events() then parses the whole
// log afresh, so each call returns the earlier events again along with new ones.
WaylandTarget::WaylandTarget(const WaylandSession& session, bool maximized)
{
    // The client runs as this user and writes its log here, so the folder must change hands before
    // it starts.
    if (session.user() && chown(dir.path().c_str(), *session.user(), *session.user()) != 0)
        throw std::runtime_error("chown failed: " + dir.path().string());
    const std::string log = (dir.path() / "events.log").string();
    // A copy in its own folder: the build tree may be closed to the compositor's user.
    const std::filesystem::path program = dir.path() / "e2e_wayland_target_client";
    std::filesystem::copy_file(TEVRONA_E2E_WAYLAND_TARGET_CLIENT, program);
    ProcessCommand command;
    command.argv = {program.string(), "--log", log};
    if (maximized)
        command.argv.push_back("--maximized");
    command.env = {{"WAYLAND_DISPLAY", session.waylandDisplay()}, {"XDG_RUNTIME_DIR", session.runtimeDir().string()}};
    command.output = dir.path() / "output.log";
    command.user = session.user();
    client = std::make_unique<ChildProcess>(command);
    // A log that is missing or still empty fails getline and counts as not ready yet.
    const auto ready = [&] {
        std::ifstream in(log);
        std::string first;
        return std::getline(in, first) && first.starts_with("ready");
    };
    if (!eventually(ready, 10s))
        throw std::runtime_error("the Wayland target window did not appear");
}

std::vector<WaylandPointerEvent> WaylandTarget::events() const
{
    std::vector<WaylandPointerEvent> result;
    std::ifstream in(dir.path() / "events.log");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        WaylandPointerEvent event;
        fields >> event.kind;
        long long nanoseconds = 0;
        // "motion 12 30 5000000000" gives x 12, y 30 and a time 5 s after the clock's epoch.
        // Presses and releases carry no time, so theirs stays at the epoch; other lines, "ready"
        // among them, are skipped.
        if (event.kind == "enter" || event.kind == "motion")
            fields >> event.x >> event.y >> nanoseconds;
        else if (event.kind == "leave")
            fields >> nanoseconds;
        else if (event.kind == "press" || event.kind == "release")
            fields >> event.button;
        else
            continue;
        event.at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
        result.push_back(event);
    }
    return result;
}
