#include "X11Pointer.h"

#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

X11Pointer::X11Pointer() : display(openXDisplay()) {}

X11Pointer::~X11Pointer()
{
    if (display)
        XCloseDisplay(display);
}

ScreenSize X11Pointer::rootSize()
{
    std::lock_guard guard(lock);
    if (!display)
        return {};
    Screen* screen = DefaultScreenOfDisplay(display);
    return {WidthOfScreen(screen), HeightOfScreen(screen)};
}

ScreenPoint X11Pointer::position()
{
    std::lock_guard guard(lock);
    if (!display)
        return {};
    Window root = DefaultRootWindow(display), child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display, root, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

void X11Pointer::warpTo(int x, int y)
{
    std::lock_guard guard(lock);
    if (!display)
        return;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XFlush(display);
}

void X11Pointer::inject(unsigned flags, int dx, int dy)
{
    std::lock_guard guard(lock);
    if (!display)
        return;
    // The actuator speaks in 0..65535 over the screen; turn that back into pixels.
    if ((flags & MOUSEEVENTF_MOVE) && (flags & MOUSEEVENTF_ABSOLUTE)) {
        Screen* screen = DefaultScreenOfDisplay(display);
        const int x = static_cast<int>(std::lround(dx * (WidthOfScreen(screen) - 1) / 65535.0));
        const int y = static_cast<int>(std::lround(dy * (HeightOfScreen(screen) - 1) / 65535.0));
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    }
    if (flags & MOUSEEVENTF_LEFTDOWN)
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
    if (flags & MOUSEEVENTF_LEFTUP)
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    if (flags & MOUSEEVENTF_RIGHTDOWN)
        XTestFakeButtonEvent(display, 3, True, CurrentTime);
    if (flags & MOUSEEVENTF_RIGHTUP)
        XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XFlush(display);
}
