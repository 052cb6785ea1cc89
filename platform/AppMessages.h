// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application messages to the main window. Sending one is a synchronous call of the
// main window's handler on the user-interface thread.

#include <cstdint>
#include <functional>

enum AppMessage : unsigned {
    WM_APP = 0x8000,
    WM_APP_RESTORE_CLICK = 0x8001,
    WM_APP_OPTION_CHANGED = 0x8002,
    WM_APP_DRAG_MAIN_WINDOW = 0x8004,
    WM_APP_DRAG_OPTIONS_WINDOW = 0x8005,
    WM_APP_SYNTHETIC_INPUT = 0x8007,
};

// The main window's message handler (message, wParam); empty until the window exists.
using MessageSink = std::function<void(unsigned message, std::uintptr_t wParam)>;
