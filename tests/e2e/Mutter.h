// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless mutter of the suite's own, as GNOME runs it: a session bus of its own on which
// mutter and the desktop portals (xdg-desktop-portal with xdg-desktop-portal-gnome) answer,
// and Xwayland for our X windows. Under root it all runs as nobody, in a folder it owns.

#include "Process.h"
#include "WaylandSession.h"

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class Mutter : public WaylandSession {
public:
    Mutter();
    const std::string& waylandDisplay() const override { return wayland; }
    const std::string& xDisplay() const override { return x; }  // open to its user only
    std::filesystem::path runtimeDir() const override { return root.path() / "runtime"; }
    std::optional<uid_t> user() const override { return owner; }
    std::string output() const override;  // mutter's log and the bus's (the portals log there)
    std::map<std::string, std::string> clientEnvironment() const override;

    // The session's user at the keyboard (e2e_desktop_keys): once a window of this title has
    // the keyboard's focus, puts the pointer here if asked to and presses these keys, through mutter's own
    // remote desktop interface.
    void answerWindow(const std::string& title, const std::vector<std::string>& keys,
                      std::optional<std::pair<int, int>> pointer = std::nullopt);
    // Whether the keys were pressed within the time.
    bool answered(std::chrono::milliseconds timeout) const;

private:
    std::string busAddress() const;
    ProcessCommand sessionCommand(std::vector<std::string> argv, const std::string& log) const;
    std::string log(const std::string& name) const;

    TempDir root{"tevrona-e2e-mutter"};
    std::optional<uid_t> owner;
    std::string wayland = "tevrona-wayland", x;
    std::filesystem::path xAuthority;  // its Xwayland admits only clients with this cookie
    std::unique_ptr<ChildProcess> bus, compositor, keyboard;
};
