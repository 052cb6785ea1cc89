// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window's message to the main window: a control changed a setting. Sending it
// is a synchronous call of the main window's handler on the user-interface thread. What the
// engine tells the main window goes through MainWindowCalls (actuation/MainWindowCalls.h).

#include <cstdint>
#include <functional>

enum AppMessage : unsigned {
    WM_APP = 0x8000,
    WM_APP_OPTION_CHANGED = 0x8002,
};

// The main window's message handler (message, wParam); empty until the window exists.
using MessageSink = std::function<void(unsigned message, std::uintptr_t wParam)>;
