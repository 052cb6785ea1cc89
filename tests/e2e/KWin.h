// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless KWin of the suite's own (kwin_wayland --virtual), as KDE Plasma runs it: a
// session bus of its own on which the desktop portals (xdg-desktop-portal with
// xdg-desktop-portal-kde) answer, and Xwayland for our X windows.

#include "Process.h"
#include "SessionRoot.h"
#include "WaylandSession.h"

#include <memory>

class KWin : public WaylandSession {
public:
    KWin();
    const std::string& waylandDisplay() const override { return wayland; }
    const std::string& xDisplay() const override { return x; }
    std::filesystem::path runtimeDir() const override { return root.runtimeDir(); }
    std::optional<uid_t> user() const override { return root.user(); }
    std::string output() const override;  // KWin's log and the bus's (the portals log there)
    std::map<std::string, std::string> clientEnvironment() const override;

private:
    std::string wayland = "tevrona-kwin", x;
    SessionRoot root;
    std::unique_ptr<ChildProcess> compositor;
};
