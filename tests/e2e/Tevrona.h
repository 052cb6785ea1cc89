// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the real tevrona executable, unmodified: a program folder of its own (a copy of
// the built one) or an installed tevrona, with its own settings folders, started from a
// working folder unrelated to either, and a log of its message boxes.

#include "Desktop.h"
#include "Process.h"
#include "WaylandSession.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Tevrona {
public:
    explicit Tevrona(const std::string& display);
    // The tevrona installed under this root ("/" for the machine's own).
    Tevrona(const std::string& display, const std::filesystem::path& installRoot);
    ~Tevrona();

    std::filesystem::path scratch() const { return root.path(); }
    // ${XDG_CONFIG_HOME}/tevrona of the run.
    std::filesystem::path configFolder() const { return root.path() / "config" / "tevrona"; }

    // Writes config.xml: the shipped default.xml with these keys set to these values.
    void writeConfig(const std::map<std::string, std::string>& values);
    std::string configText() const;  // empty when there is none
    std::optional<double> configValue(const std::string& key) const;
    // Removes a data file from the copied program folder.
    void removeFile(const std::string& name);
    // Makes the configuration folder and its config.xml unwritable for the program.
    void makeConfigReadOnly();
    // Runs the program as this user, the owner of its scratch folders (the harness must be root).
    void runAs(uid_t id);
    // Runs the program in a Wayland session, as the session starts programs: its sockets, its
    // user, no choice of pointer given.
    void joinSession(const WaylandSession& session);
    // Sets a variable of the program's environment for the next start.
    void setEnv(const std::string& name, const std::string& value) { env[name] = value; }

    void start(const std::vector<std::string>& arguments);    // the executable with these arguments
    void startCommand(const std::vector<std::string>& argv);  // a whole command line, as a desktop entry gives it
    const std::filesystem::path& binFolder() const { return programFolder; }
    ChildProcess& process() { return *child; }
    std::string output() const;  // what it printed, for failure reports
    // How many times it has printed this text so far.
    int printed(const std::string& text) const;

    // Texts of the message boxes shown so far, in order.
    std::vector<std::string> messages() const;
    // Waits for a message box, takes its text, presses Return on it and waits for it to go.
    std::optional<std::string> answerMessage(Desktop& desktop, std::chrono::milliseconds timeout);

private:
    TempDir root{"tevrona-e2e"};
    std::filesystem::path programFolder;  // where the executable is
    std::filesystem::path dataFolder;     // where default.xml is
    std::map<std::string, std::string> env;
    std::optional<uid_t> user;
    std::unique_ptr<ChildProcess> child;
};

// What tevrona prints when the camera stops giving pictures, and when they come back.
inline constexpr const char* cameraLostText = "The camera gives no pictures. Tevrona tries again by itself.";
inline constexpr const char* cameraBackText = "The camera gives pictures again.";

// A simulator video of the suite, by file name.
std::string video(const std::string& name);
