// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless sway of the suite's own, with Xwayland for our X windows. sway refuses to run
// as root: under root it runs as nobody, in a folder it owns.

#include "Process.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Where the target window goes (tests/e2e/WaylandTarget), on a 1280x800 output.
struct TargetPlace {
    int x = 640, y = 0, width = 640, height = 800;
};

class Sway {
public:
    explicit Sway(TargetPlace target = {});
    const std::string& waylandDisplay() const { return wayland; }  // the socket's name in runtimeDir()
    const std::string& xDisplay() const { return x; }              // Xwayland's, open to root too
    std::filesystem::path runtimeDir() const { return root.path() / "runtime"; }
    // The user its clients must run as to reach it; nothing when that is ours.
    std::optional<uid_t> user() const { return owner; }
    std::string output() const;  // its log, for failure reports

private:
    TempDir root{"tevrona-e2e-sway"};
    std::optional<uid_t> owner;
    std::string wayland, x;
    std::unique_ptr<ChildProcess> compositor;
};
