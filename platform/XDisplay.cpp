// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>

void enableXlibThreads() { XInitThreads(); }

_XDisplay* openXDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        // Both handlers are needed: once the first returns, Xlib calls the display's exit handler,
        // whose default ends the process. The first is process-wide, the second belongs to this
        // connection alone.
        XSetIOErrorHandler([](Display*) { return 0; });
        XSetIOErrorExitHandler(
            display, [](Display*, void*) {}, nullptr);
    }
    return display;
}

std::optional<std::string> missingXDisplay()
{
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (!name || !*name) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return wayland && *wayland ? "this Wayland session has no X display (DISPLAY is not set)"
                                   : "no X display (DISPLAY is not set)";
    }
    // A trial connection, closed at once; callers open their own with openXDisplay().
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "cannot open the X display \"" + std::string(name) + "\"";
    XCloseDisplay(display);
    return std::nullopt;
}
