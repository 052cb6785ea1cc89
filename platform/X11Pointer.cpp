// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11Pointer.h"

#include "platform/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

X11Pointer::X11Pointer() : display(openXDisplay())
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Without a display the query is skipped and hasXTest stays false. The four numbers are
    // required outputs that nothing here uses.
    hasXTest = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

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
    // The query writes the pointer's actual root window back into root; the root coordinates are
    // the ones returned, the window ones are dropped.
    Window root = DefaultRootWindow(display), child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display, root, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

void X11Pointer::moveTo(int x, int y)
{
    std::lock_guard guard(lock);
    if (!display)
        return;
    // With no source window the warp is unconditional, and x and y count from the root window's
    // top-left corner.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XFlush(display);
}

void X11Pointer::inject(const MouseInput& input)
{
    std::lock_guard guard(lock);
    if (!display)
        return;
    // The move goes first, so that a button in the same input acts at the new position. Screen -1
    // means the one the pointer is on.
    if (input.moveTo)
        XTestFakeMotionEvent(display, -1, input.moveTo->x, input.moveTo->y, CurrentTime);
    if (input.button) {
        // X numbers the buttons 1 left, 2 middle, 3 right.
        XTestFakeButtonEvent(display, isLeft(*input.button) ? 1 : 3, isPress(*input.button) ? True : False,
                             CurrentTime);
    }
    XFlush(display);
}
