// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetClient.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts a helper X client and learns from its log file which pointer events reached its windows.
// The constructor passes the windows as arguments and returns once the log's first line reads
// "ready", or throws after ten seconds. Each query then rereads the whole file, so a later call
// can return more; buttons() and lastDrop() filter what events() parses.
TargetClient::TargetClient(const std::string& display, const std::vector<Target>& targets, std::optional<Rect> item)
{
    ProcessCommand command;
    command.argv = {TEVRONA_E2E_TARGET_CLIENT, "--log", (dir.path() / "events.log").string()};
    for (const Target& t : targets)
        for (const std::string& arg :
             {std::string("--target"), t.name, std::to_string(t.rect.x), std::to_string(t.rect.y),
              std::to_string(t.rect.width), std::to_string(t.rect.height)})
            command.argv.push_back(arg);
    // The height is not passed on: the item is a square of the given width.
    if (item)
        for (const std::string& arg :
             {std::string("--item"), std::to_string(item->x), std::to_string(item->y), std::to_string(item->width)})
            command.argv.push_back(arg);
    command.env = {{"DISPLAY", display}};
    command.output = dir.path() / "output.log";
    client = std::make_unique<ChildProcess>(command);
    const auto ready = [this] {
        std::ifstream log(dir.path() / "events.log");
        std::string first;
        return std::getline(log, first) && first == "ready";
    };
    if (!eventually(ready, std::chrono::seconds(10)))
        throw std::runtime_error("the target client did not map its windows");
}

std::vector<TargetEvent> TargetClient::events() const
{
    std::vector<TargetEvent> result;
    std::ifstream log(dir.path() / "events.log");
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        TargetEvent e;
        // The first word decides which fields follow. "press left 1 120 80 5000" is button 1 on
        // target "left" at 120,80 and time 5000; a motion line has no button, which stays 0. Other
        // lines, "ready" among them, are passed over.
        fields >> e.kind;
        if (e.kind == "press" || e.kind == "release")
            fields >> e.target >> e.button >> e.at.x >> e.at.y >> e.time;
        else if (e.kind == "motion")
            fields >> e.target >> e.at.x >> e.at.y >> e.time;
        else if (e.kind == "drop")
            fields >> e.at.x >> e.at.y;
        else
            continue;
        // A missing or non-numeric field leaves the stream failed, and the line is dropped, for
        // example one the client is still writing.
        if (fields)
            result.push_back(e);
    }
    return result;
}

std::vector<TargetEvent> TargetClient::buttons() const
{
    std::vector<TargetEvent> result;
    for (const TargetEvent& e : events())
        if (e.kind == "press" || e.kind == "release")
            result.push_back(e);
    return result;
}

std::optional<Point> TargetClient::lastDrop() const
{
    std::optional<Point> drop;
    // Later drops overwrite earlier ones, so the last in the log wins; with none the result is
    // empty.
    for (const TargetEvent& e : events())
        if (e.kind == "drop")
            drop = e.at;
    return drop;
}
