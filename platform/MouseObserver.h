// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Global mouse observation through XInput 2.2 raw events on the root window, read on the
// user-interface thread. Events from the XTEST device are our own injection.

#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <set>

struct _XDisplay;
class QSocketNotifier;

class MouseObserver {
public:
    explicit MouseObserver(std::function<void(const MouseActivity&)> callback);
    ~MouseObserver();
    // False when the X server has no XInput 2.2 or cannot be reached.
    bool started() const { return notifier != nullptr; }

private:
    void readEvents();
    void findXTestDevices();

    std::function<void(const MouseActivity&)> callback;
    _XDisplay* display = nullptr;
    int xiOpcode = 0;
    std::set<int> xtestDevices;
    std::unique_ptr<QSocketNotifier> notifier;
};
