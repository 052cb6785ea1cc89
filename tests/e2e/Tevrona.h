#pragma once
// One run of the real tevrona executable, unmodified, in a program folder of its own
// (a copy of the built one), with its own settings folders and a log of its message boxes.

#include "Desktop.h"
#include "Process.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Tevrona {
public:
    explicit Tevrona(const std::string& display);
    ~Tevrona();

    const std::filesystem::path& folder() const { return programFolder; }
    std::filesystem::path scratch() const { return root.path(); }

    // Writes config.xml: the shipped default.xml with these keys set to these values.
    void writeConfig(const std::map<std::string, std::string>& values);
    std::string configText() const;                            // empty when there is none
    std::optional<double> configValue(const std::string& key) const;
    void removeFile(const std::string& name);
    // Makes the program folder and its config.xml unwritable for the program.
    void makeFolderReadOnly();

    void start(const std::vector<std::string>& arguments);
    ChildProcess& process() { return *child; }
    std::string output() const;  // what it printed, for failure reports

    // Texts of the message boxes shown so far, in order.
    std::vector<std::string> messages() const;
    // Waits for a message box, takes its text, presses Return on it and waits for it to go.
    std::optional<std::string> answerMessage(Desktop& desktop, std::chrono::milliseconds timeout);

private:
    TempDir root{"tevrona-e2e"};
    std::string display;
    std::filesystem::path programFolder;
    std::optional<uid_t> user;
    std::unique_ptr<ChildProcess> child;
};

// A simulator video of the suite, by file name.
std::string video(const std::string& name);
