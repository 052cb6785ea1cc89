// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder of a desktop session of the suite's own (mutter's, KWin's): its home, its runtime
// folder, its private session bus and the logs of what runs in it. Under root it all belongs to
// nobody, as these desktops refuse or misbehave as root.

#include "Process.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SessionRoot {
public:
    SessionRoot(const std::string& prefix, std::map<std::string, std::string> environment);

    const std::filesystem::path& path() const { return root.path(); }
    std::filesystem::path runtimeDir() const { return root.path() / "runtime"; }
    std::optional<uid_t> user() const { return owner; }
    std::string busAddress() const;

    // Starts the session bus, which starts the portals on demand with the session's environment.
    void startBus();
    // A command of the session: its environment and user, its output in the log of this name.
    ProcessCommand command(std::vector<std::string> argv, const std::string& logName) const;
    std::string log(const std::string& name) const;

private:
    TempDir root;
    std::optional<uid_t> owner;
    std::map<std::string, std::string> environment;
    std::unique_ptr<ChildProcess> bus;
};
