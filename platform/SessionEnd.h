// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways a desktop session ends a running program other than its own Exit button:
// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) and the X connection going away at
// the end of the X session. Each one calls `end` on the user-interface thread, so that the
// program shuts down as Exit does and nothing the user changed is lost.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class SessionEnd {
public:
    enum class Ending {
        Signal,       // the event loop still runs: end the windows as Exit does
        ProcessExit,  // the X connection broke and the toolkit is ending the process now
    };

    explicit SessionEnd(std::function<void(Ending)> end);
    ~SessionEnd();  // the signals take their default actions again
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    static void atProcessExit();
    std::function<void(Ending)> end;
    std::unique_ptr<QSocketNotifier> notifier;
};
