// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionEnd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace {
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a pipe; the notifier reads it on the user-interface thread.
int signalPipe[2] = {-1, -1};
// The one instance, for the exit hook: the toolkit ends the process with exit() when its
// X connection breaks, and only an exit hook still runs then.
SessionEnd* active = nullptr;
std::thread::id uiThread;

void onSignal(int number)
{
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setAction(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endingSignals)
        sigaction(number, &action, nullptr);
}
}  // namespace

SessionEnd::SessionEnd(std::function<void(Ending)> end) : end(std::move(end))
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
            this->end(Ending::Signal);
        });
        setAction(onSignal);
    }
    [[maybe_unused]] static const int hooked = std::atexit(atProcessExit);
    active = this;
    uiThread = std::this_thread::get_id();
}

SessionEnd::~SessionEnd()
{
    active = nullptr;
    setAction(SIG_DFL);
    notifier.reset();
    for (int& fd : signalPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void SessionEnd::atProcessExit()
{
    // The windows and the engine belong to the user-interface thread; the toolkit's exit on
    // a lost connection comes from there.
    if (std::this_thread::get_id() != uiThread)
        return;
    if (SessionEnd* session = std::exchange(active, nullptr))
        session->end(Ending::ProcessExit);
}
