// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the follower window asks of the main window. The follower knows only this; the main
// window implements it, so actuation does not depend on the application. Every call comes on
// the user-interface thread.

#include "tracking/ClickTriggers.h"

class MainWindowCalls {
public:
    virtual ~MainWindowCalls() = default;

    // WM_APP_SYNTHETIC_INPUT: the mouse activity that follows is our own click, not the user's hand.
    virtual void onOwnInput() = 0;
    // WM_APP_RESTORE_CLICK: a right click or a drag is done; the toolbar goes back to the left kind.
    virtual void restoreLeftClick(bool doubleClick) = 0;
    // WM_APP_DRAG_MAIN_WINDOW: the main window, held by a head-driven drag, moves by the step.
    virtual void dragMainWindow(const PointerStep& step) = 0;
    // WM_APP_DRAG_OPTIONS_WINDOW: the options window, held the same way, moves by the step.
    virtual void dragOptionsWindow(const PointerStep& step) = 0;
};
