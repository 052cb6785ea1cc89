// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Tevrona per settings folder: two would both move the pointer, double every click, and
// the later exit would overwrite the other's settings.
//
// Both locks are held by open descriptors, which the kernel lets go when the process ends
// however it ends, so nothing left behind (a stale, empty or garbled file) can lock the user
// out. The file lock beside config.xml also covers a settings folder shared between machines;
// the socket, named after the settings folder, holds where no file can be made there
// (read-only folder, full disk).

#include <string>

class InstanceLock {
public:
    explicit InstanceLock(const std::string& configFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another instance holds the lock.
    bool acquired() const { return held; }

private:
    int lockFile = -1;
    int lockSocket = -1;
    bool held = false;
};
