// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An X server of the suite's own: Xvfb on a display number it picks itself.

#include "Process.h"

#include <memory>
#include <string>
#include <vector>

class Xvfb {
public:
    // width x height x depth, e.g. "1280x800x24"; more server options, e.g. {"-extension", "XTEST"}.
    explicit Xvfb(const std::string& screen = "1280x800x24", const std::vector<std::string>& options = {});
    const std::string& display() const { return name; }  // ":N"
    // Ends the server as the end of an X session does: every client's connection goes with it.
    void stop() { server->stop(); }

private:
    std::string name;
    std::unique_ptr<ChildProcess> server;
};
