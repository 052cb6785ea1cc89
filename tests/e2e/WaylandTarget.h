// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own native Wayland client (wayland_target_client.cpp): one window that tells what
// pointer events reached it.

#include "Process.h"
#include "WaylandSession.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct WaylandPointerEvent {
    std::string kind;                          // enter, motion, press, release, leave
    int x = 0, y = 0;                          // enter and motion, in the window
    int button = 0;                            // press and release: linux input event code
    std::chrono::steady_clock::time_point at;  // enter, motion and leave: when it arrived
};

class WaylandTarget {
public:
    // Opens its window on the compositor and waits until it is on screen; maximized, where
    // the compositor places windows itself.
    explicit WaylandTarget(const WaylandSession& session, bool maximized = false);
    std::vector<WaylandPointerEvent> events() const;

private:
    TempDir dir{"tevrona-e2e-wayland-target"};
    std::unique_ptr<ChildProcess> client;
};
