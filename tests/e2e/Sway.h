// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A headless sway of the suite's own, with Xwayland for our X windows. sway refuses to run
// as root: under root it runs as nobody, in a folder it owns.

#include "Process.h"
#include "WaylandSession.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Where the target window goes (tests/e2e/WaylandTarget), on a 1280x800 output.
struct TargetPlace {
    int x = 640, y = 0, width = 640, height = 800;
};

class Sway : public WaylandSession {
public:
    explicit Sway(TargetPlace target = {});
    const std::string& waylandDisplay() const override { return wayland; }
    const std::string& xDisplay() const override { return x; }  // open to root too
    std::filesystem::path runtimeDir() const override { return root.path() / "runtime"; }
    std::optional<uid_t> user() const override { return owner; }
    std::string output() const override;

private:
    TempDir root{"tevrona-e2e-sway"};
    std::optional<uid_t> owner;
    std::string wayland, x;
    std::unique_ptr<ChildProcess> compositor;
};
