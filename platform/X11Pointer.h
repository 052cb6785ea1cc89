// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pointer position and input injection on the X server. Its own display connection,
// guarded by a lock, so the cursor mover thread and the user-interface thread can share it.

#include "platform/PointerOutput.h"

#include <mutex>

struct _XDisplay;

class X11Pointer : public PointerOutput {
public:
    X11Pointer();
    ~X11Pointer() override;
    bool connected() const { return display != nullptr; }
    // Whether the server has XTEST, without which inject() is lost.
    bool injects() const override { return hasXTest; }

    ScreenSize rootSize();
    ScreenPoint position() override;
    void moveTo(int x, int y) override;  // a warp: no input event, so no raw event either
    void inject(const MouseInput& input) override;

private:
    std::mutex lock;
    _XDisplay* display = nullptr;
    bool hasXTest = false;
};
