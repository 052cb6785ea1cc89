// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Child processes and scratch folders of the end-to-end suite.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under the system's temp folder, removed with its contents.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};

struct ProcessCommand {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;  // added to (or replacing in) the harness's environment
    std::filesystem::path workDir;           // empty: the harness's
    std::filesystem::path output;            // stdout and stderr; empty: discarded
    std::optional<uid_t> user;               // run as this user (the harness must be root)
    int keepFd = -1;                         // one descriptor the child inherits as is
};

class ChildProcess {
public:
    explicit ChildProcess(const ProcessCommand& command);
    ~ChildProcess();  // stops it if still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return id; }
    bool running();
    // The exit code, or 128 + signal number; nothing if it did not end in time.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if it does not end within a second.
    void stop();

private:
    bool reap(bool block);
    pid_t id = -1;
    std::optional<int> status;
};

// Polls pred until it holds or the timeout passes; returns its last value.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step = std::chrono::milliseconds(50))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(step);
    }
}
