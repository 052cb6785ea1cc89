// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine asks of the follower window (the click side). The engine knows only this;
// the follower window implements it, so tracking does not depend on actuation.

#include "platform/Platform.h"

// One pointer step of the head, in device pixels, and the desktop the pointer moves on.
struct PointerStep {
    int dx = 0;
    int dy = 0;
    ScreenSize desktop;
};

class ClickTriggers {
public:
    virtual ~ClickTriggers() = default;

    // User-interface thread, once per frame step, with the frame's trigger inputs.
    virtual void onDwellStep(float motion) = 0;
    virtual void onQuickSmileStep(bool smiling) = 0;
    virtual void onSmileStep(bool smiling) = 0;
    // User-interface thread: the frame failed or measured nothing, or frames stopped coming for a
    // while: a running smile or dwell timing starts over.
    virtual void restartTriggerTimers() = 0;
    // User-interface thread, in a frame step with no face in view, instead of the steps above:
    // the timing starts over, and the window shows that no face is seen.
    virtual void onFaceAbsent() = 0;
    // User-interface thread, after each pointer step: a head-driven drag of one of our own
    // windows follows the pointer.
    virtual void onPointerStep(const PointerStep& step) = 0;
    // Face detector thread: the face indicator should show whether a face is seen. The change
    // is made later on the user-interface thread, and only if it is still due.
    virtual void requestFaceIndicator(bool faceSeen) = 0;
};
