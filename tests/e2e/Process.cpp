// SPDX-License-Identifier: GPL-3.0-or-later
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    dir = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // A test may have left read-only folders behind.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
    std::filesystem::remove_all(dir, error);
}

ChildProcess::ChildProcess(const ProcessCommand& command)
{
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!command.env.count(entry.substr(0, entry.find('='))))
            envText.push_back(entry);
    }
    for (const auto& [key, value] : command.env)
        envText.push_back(key + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = command.argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t harness = getpid();
    id = fork();
    if (id < 0)
        throw std::runtime_error("fork failed");
    if (id > 0) {
        setpgid(id, id);  // also here, so that stop() never races the child's own call
        return;
    }

    // Child: only async-signal-safe calls from here on.
    setpgid(0, 0);
    const int out = command.output.empty() ? open("/dev/null", O_WRONLY)
                                           : open(command.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    dup2(out, 1);
    dup2(out, 2);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != command.keepFd)
            close(fd);
    if (!command.workDir.empty() && chdir(command.workDir.c_str()) != 0)
        _exit(126);
    if (command.user && (setgid(*command.user) != 0 || setuid(*command.user) != 0))
        _exit(126);
    // A harness that dies (killed by a signal, or by ctest's time limit) takes its children with
    // it: a display or a Tevrona left running would load the machine for every run after it.
    // Set after the change of user, which clears it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != harness)
        _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::reap(bool block)
{
    if (status)
        return true;
    int raw = 0;
    const pid_t done = waitpid(id, &raw, block ? 0 : WNOHANG);
    if (done != id)
        return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

bool ChildProcess::running() { return !reap(false); }

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout)
{
    eventually([this] { return reap(false); }, timeout, std::chrono::milliseconds(20));
    return status;
}

void ChildProcess::stop()
{
    if (id <= 0 || reap(false))
        return;
    kill(-id, SIGTERM);  // its own process group: helpers it started go too
    if (!waitExit(std::chrono::seconds(1))) {
        kill(-id, SIGKILL);
        reap(true);
    }
}
