// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own X client with target windows; tells what pointer events reached them.

#include "Desktop.h"
#include "Process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TargetEvent {
    std::string kind;    // press, release, motion, drop
    std::string target;  // empty for drop
    int button = 0;
    Point at;                // root coordinates
    unsigned long time = 0;  // X server time, ms
};

struct Target {
    std::string name;
    Rect rect;
};

class TargetClient {
public:
    // Maps the targets (and a draggable square of the given size at item's place inside the
    // first one, in window coordinates) and waits until they are on screen.
    TargetClient(const std::string& display, const std::vector<Target>& targets, std::optional<Rect> item = {});

    std::vector<TargetEvent> events() const;
    std::vector<TargetEvent> buttons() const;  // presses and releases only
    std::optional<Point> lastDrop() const;

private:
    TempDir dir{"tevrona-e2e-target"};
    std::unique_ptr<ChildProcess> client;
};
