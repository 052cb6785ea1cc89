// SPDX-License-Identifier: GPL-3.0-or-later
// A plain X client for the end-to-end suite: it maps target windows at given places and
// writes every pointer event they receive, one line each, to a log file:
//   ready
//   press|release TARGET BUTTON ROOT_X ROOT_Y SERVER_TIME_MS
//   motion TARGET ROOT_X ROOT_Y SERVER_TIME_MS
//   drop ROOT_X ROOT_Y            (the draggable item's top-left after a press-drag-release)
//
// usage: e2e_target_client --log FILE --target NAME X Y W H [--target ...] [--item X Y SIZE]
// The item lives in the first target, at window coordinates X Y.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The command line fills the first five fields in this order. The window stays 0 until main
// creates it, and events are matched to their target by that id.
struct Target {
    std::string name;
    int x, y, width, height;
    Window window = 0;
};

// The position is relative to the first target's window and follows the pointer while held is
// true.
struct Item {
    bool present = false;
    int x = 0, y = 0, size = 0;
    bool held = false;
    int grabX = 0, grabY = 0;  // pointer offset inside the item while held
};

// Trailing characters end the program with status 2: for "12px" the parse stops at the p, so the
// check on end fails.
int number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end) {
        std::fprintf(stderr, "not a number: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

void draw(Display* dpy, const Target& target, const Item& item, GC gc)
{
    // Clearing the whole window first wipes the item from its previous place; without it a drag
    // would leave a trail.
    XClearWindow(dpy, target.window);
    if (item.present)
        XFillRectangle(dpy, target.window, gc, item.x, item.y, item.size, item.size);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Target> targets;
    Item item;
    FILE* log = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--log" && i + 1 < argc) {
            log = std::fopen(argv[++i], "a");
        } else if (option == "--target" && i + 5 < argc) {
            // The bound on i guarantees that all five values exist. With the option at index 3
            // they are read from 4 to 8, i becomes 8, and the loop's increment moves on to 9.
            targets.push_back(
                {argv[i + 1], number(argv[i + 2]), number(argv[i + 3]), number(argv[i + 4]), number(argv[i + 5])});
            i += 5;
        } else if (option == "--item" && i + 3 < argc) {
            item = {true, number(argv[i + 1]), number(argv[i + 2]), number(argv[i + 3])};
            i += 3;
        } else {
            std::fprintf(stderr, "usage: %s --log FILE --target NAME X Y W H ... [--item X Y SIZE]\n", argv[0]);
            return 2;
        }
    }
    // A log file that could not be opened is also still null here, so it ends the same way as a
    // missing option.
    if (!log || targets.empty()) {
        std::fprintf(stderr, "need --log and at least one --target\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    for (Target& t : targets) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0xE0E0E0;
        // StructureNotifyMask brings the MapNotify events that the ready line depends on, and
        // ExposureMask brings the requests to draw.
        attributes.event_mask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
        t.window = XCreateWindow(dpy, RootWindow(dpy, screen), t.x, t.y, t.width, t.height, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        XSizeHints hints{};
        // These flags mark the place and size as the user's own choice, so that a window manager
        // is inclined to keep them rather than place the window itself.
        hints.flags = USPosition | USSize;
        hints.x = t.x;
        hints.y = t.y;
        hints.width = t.width;
        hints.height = t.height;
        XSetWMNormalHints(dpy, t.window, &hints);
        XStoreName(dpy, t.window, ("target " + t.name).c_str());
        XMapRaised(dpy, t.window);
    }
    GC gc = XCreateGC(dpy, targets.front().window, 0, nullptr);
    XSetForeground(dpy, gc, 0x2040C0);

    auto targetOf = [&](Window w) -> Target* {
        for (Target& t : targets)
            if (t.window == w)
                return &t;
        return nullptr;
    };
    size_t unmapped = targets.size();
    while (true) {
        XEvent event;
        // This sends the requests still buffered, such as the mapping above, then blocks until an
        // event arrives. The loop has no exit of its own.
        XNextEvent(dpy, &event);
        Target* target = targetOf(event.xany.window);
        if (!target)
            continue;
        switch (event.type) {
        case MapNotify:
            // With two targets the count goes 2, 1, 0, so ready is written only once the last
            // window is mapped.
            if (--unmapped == 0)
                std::fprintf(log, "ready\n");
            break;
        case Expose:
            // A count above 0 means more Expose events follow for this window. Drawing repaints
            // everything, so once, at the last, is enough.
            if (event.xexpose.count == 0)
                draw(dpy, *target, target == &targets.front() ? item : Item{}, gc);
            break;
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            const bool press = event.type == ButtonPress;
            std::fprintf(log, "%s %s %u %d %d %lu\n", press ? "press" : "release", target->name.c_str(), b.button,
                         b.x_root, b.y_root, static_cast<unsigned long>(b.time));
            if (target == &targets.front() && item.present && b.button == Button1) {
                // The far edges are excluded: an item at 50 of size 20 takes presses from 50 to
                // 69.
                const bool onItem =
                    b.x >= item.x && b.x < item.x + item.size && b.y >= item.y && b.y < item.y + item.size;
                if (press && onItem) {
                    item.held = true;
                    // Keeping the offset stops the item jumping to the pointer. Pressed at 57 with
                    // the item at 50, the offset is 7; released at 157, the item lands at 150.
                    item.grabX = b.x - item.x;
                    item.grabY = b.y - item.y;
                } else if (!press && item.held) {
                    // The release need not be over the item or even the window: X keeps sending
                    // pointer events to the pressed window until the button is up.
                    item.held = false;
                    item.x = b.x - item.grabX;
                    item.y = b.y - item.grabY;
                    draw(dpy, *target, item, gc);
                    // Adding the target's place turns window coordinates into root ones: a target
                    // at 100 with its item at 150 logs 250.
                    std::fprintf(log, "drop %d %d\n", target->x + item.x, target->y + item.y);
                }
            }
            break;
        }
        case MotionNotify: {
            const XMotionEvent& m = event.xmotion;
            std::fprintf(log, "motion %s %d %d %lu\n", target->name.c_str(), m.x_root, m.y_root,
                         static_cast<unsigned long>(m.time));
            if (target == &targets.front() && item.held) {
                item.x = m.x - item.grabX;
                item.y = m.y - item.grabY;
                draw(dpy, *target, item, gc);
            }
            break;
        }
        default: break;
        }
        // Output to a file is buffered, so without this a test polling the log would see events
        // late.
        std::fflush(log);
    }
}
