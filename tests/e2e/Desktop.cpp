// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include "Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <thread>

// Inspects and drives an X display from outside the program under test, over one connection that
// the constructor opens and the destructor closes. Lookups by title, type or class filter a fresh
// list of the root's visible children, and the wait functions repeat such a lookup until it holds
// or time runs out. Input and window actions end in XSync, so the server has handled the request
// on return, though the program may not have reacted yet. The mouse pointer stays null where the
// display has no matching device.
struct Desktop::Connection {
    Display* dpy = nullptr;
    XDevice* mouse = nullptr;
};

namespace {

// Windows come and go while we look at them; a query about a vanished one just fails.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Copies the name before freeing Xlib's string. An atom the server cannot name gives an empty
// result.
std::string atomName(Display* dpy, Atom atom)
{
    char* text = XGetAtomName(dpy, atom);
    std::string result = text ? text : "";
    if (text)
        XFree(text);
    return result;
}

// Accepts any property type and returns the bytes unconverted. The length counts 32-bit units, so
// at most 16384 bytes are read; a missing property or one not made of 8-bit items gives an empty
// string.
std::string stringProperty(Display* dpy, Window window, const char* property)
{
    const Atom atom = XInternAtom(dpy, property, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

// Only Xvfb has the device that stands for a physical mouse (an Xwayland has none).
XDevice* physicalMouse(XDevice* mouse, const std::string& display)
{
    // Checked at use and not in the constructor, so a display without the device still serves the
    // calls that do not need it.
    if (!mouse)
        throw std::runtime_error("no \"Xvfb mouse\" device on " + display);
    return mouse;
}

}  // namespace

Desktop::Desktop(const std::string& display) : name(display), x(std::make_unique<Connection>())
{
    // This handler belongs to the whole process, not to one display. Xlib's default would end the
    // process at the first failed request.
    XSetErrorHandler(ignoreXError);
    Display* dpy = x->dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        throw std::runtime_error("cannot open display " + display);
    // A scenario may stop the server under us; Xlib would end the whole suite then.
    XSetIOErrorHandler([](Display*) { return 0; });
    // Returning from the handler above is not enough: Xlib then calls this one for the display,
    // and its default exits the process. It needs an open display, so it comes after XOpenDisplay.
    XSetIOErrorExitHandler(
        dpy, [](Display*, void*) {}, nullptr);
    int count = 0;
    XDeviceInfo* devices = XListInputDevices(dpy, &count);
    for (int i = 0; i < count; ++i)
        if (std::string(devices[i].name) == "Xvfb mouse")
            x->mouse = XOpenDevice(dpy, devices[i].id);
    XFreeDeviceList(devices);
}

Desktop::~Desktop()
{
    // The device goes first, while the connection it was opened on still exists.
    if (x->mouse)
        XCloseDevice(x->dpy, x->mouse);
    XCloseDisplay(x->dpy);
}

Rect Desktop::screen() const
{
    Display* dpy = x->dpy;
    return {0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))};
}

namespace {

// Asks for zero length, so no value is transferred. An absent property still returns Success, and
// only the type None tells it apart.
bool hasProperty(Display* dpy, Window window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data)
                           == Success
                       && type != None;
    if (data)
        XFree(data);
    return found;
}

// Under a window manager a program's window sits inside the manager's frame: the window
// that carries WM_STATE, somewhere below the frame.
Window clientWindow(Display* dpy, Window frame)
{
    // The window itself is tested before its children, so an unframed program window returns
    // itself. The search goes depth first, stops at the first hit and gives 0 if nothing below
    // carries the property.
    if (hasProperty(dpy, frame, "WM_STATE"))
        return frame;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, frame, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = clientWindow(dpy, children[i]);
    if (children)
        XFree(children);
    return found;
}

}  // namespace

std::vector<ScreenWindow> Desktop::windows()
{
    Display* dpy = x->dpy;
    std::vector<ScreenWindow> result;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Lets the server finish earlier requests, so the tree reflects them. XQueryTree lists
    // children from the bottom of the stack to the top, and the result keeps that order.
    XSync(dpy, False);
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return result;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Skips windows that are unmapped or that vanished after the tree was read.
        if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        ScreenWindow w;
        w.id = children[i];
        // Only a client found below the top-level window has separate rect and frame. A window
        // that is its own client, or has none, such as an unmanaged popup, uses the same rectangle
        // for both.
        if (const Window client = clientWindow(dpy, children[i]); client && client != children[i]) {
            // The program's own window, where it lies on the screen.
            XWindowAttributes inner;
            Window child = 0;
            int x = 0, y = 0;
            // The client's own x and y are relative to its parent, so its corner (0, 0) is
            // translated to root coordinates instead.
            if (!XGetWindowAttributes(dpy, client, &inner)
                || !XTranslateCoordinates(dpy, client, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
                continue;
            w.id = client;
            w.rect = {x, y, inner.width, inner.height};
            // X sizes leave out the border, which lies on both sides: a width of 800 with a border
            // of 1 gives 802.
            w.frame = {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                       attributes.height + 2 * attributes.border_width};
        } else {
            w.rect = w.frame = {attributes.x, attributes.y, attributes.width, attributes.height};
        }
        w.title = stringProperty(dpy, w.id, "_NET_WM_NAME");
        // Falls back to the older property for programs that set only that one.
        if (w.title.empty())
            w.title = stringProperty(dpy, w.id, "WM_NAME");
        XClassHint hint{};
        // On success both strings belong to the caller, so res_name is freed although it is not
        // used.
        if (XGetClassHint(dpy, w.id, &hint)) {
            w.wmClass = hint.res_class ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A window may list several types in order of preference; a length of 1 reads just the
        // first.
        if (XGetWindowProperty(dpy, w.id, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM, &type,
                               &format, &items, &after, &data)
                == Success
            && data && items > 0) {
            const std::string full = atomName(dpy, *reinterpret_cast<Atom*>(data));
            const std::string prefix = "_NET_WM_WINDOW_TYPE_";
            // Turns _NET_WM_WINDOW_TYPE_UTILITY into UTILITY, the form that follower() compares
            // with. A name without the prefix stays whole.
            w.type = full.rfind(prefix, 0) == 0 ? full.substr(prefix.size()) : full;
        }
        if (data)
            XFree(data);
        result.push_back(w);
    }
    if (children)
        XFree(children);
    return result;
}

bool Desktop::windowManagerRunning()
{
    XSync(x->dpy, False);
    return hasProperty(x->dpy, DefaultRootWindow(x->dpy), "_NET_SUPPORTING_WM_CHECK");
}

// The title must match exactly, and an empty type accepts any. Among several matches the lowest in
// the stack wins, since windows() lists from the bottom.
std::optional<ScreenWindow> Desktop::window(const std::string& title, const std::string& type)
{
    for (const ScreenWindow& w : windows())
        if (w.title == title && (type.empty() || w.type == type))
            return w;
    return std::nullopt;
}

std::optional<ScreenWindow> Desktop::waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                                   const std::string& type)
{
    std::optional<ScreenWindow> found;
    // Each try overwrites found, so after a timeout it holds the empty result of the last failed
    // try.
    eventually([&] { return (found = window(title, type)).has_value(); }, timeout);
    return found;
}

std::optional<ScreenWindow> Desktop::waitUntilPlaced(const std::string& title, std::chrono::milliseconds timeout,
                                                     const std::string& type)
{
    // A window first seen at 0 ms that moves at 100 ms counts as placed at 400 ms at the earliest.
    // A timeout shorter than this span cannot succeed.
    constexpr auto steadyFor = std::chrono::milliseconds(300);
    std::optional<ScreenWindow> seen;
    auto seenSince = std::chrono::steady_clock::now();
    const bool placed = eventually(
        [&] {
            const auto now = window(title, type);
            const auto time = std::chrono::steady_clock::now();
            // The first sighting, any change of either rectangle and a disappearance all restart
            // the clock. A vanished window also empties seen, so its return counts as a new
            // sighting.
            if (!now || !seen || now->rect != seen->rect || now->frame != seen->frame) {
                seen = now;
                seenSince = time;
                return false;
            }
            return time - seenSince >= steadyFor;
        },
        timeout, std::chrono::milliseconds(20));
    return placed ? seen : std::nullopt;
}

std::optional<ScreenWindow> Desktop::follower()
{
    for (const ScreenWindow& w : windows())
        if (w.type == "UTILITY" && w.wmClass == "tevrona")
            return w;
    return std::nullopt;
}

std::vector<std::string> Desktop::allowedActions(Window window)
{
    const std::string prefix = "_NET_WM_ACTION_";
    std::vector<std::string> actions;
    // Strips the prefix as windows() does for types: _NET_WM_ACTION_CLOSE becomes CLOSE.
    for (const unsigned long atom : numbers(window, "_NET_WM_ALLOWED_ACTIONS")) {
        const std::string name = atomName(x->dpy, atom);
        actions.push_back(name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name);
    }
    return actions;
}

// Xlib hands out 32-bit items as an array of long, which is 8 bytes wide on 64-bit Linux, hence
// the unsigned long pointers. At most 64 items are read, and another format gives an empty list.
std::vector<unsigned long> Desktop::numbers(Window window, const std::string& property)
{
    Display* dpy = x->dpy;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property.c_str(), False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &after, &data)
            == Success
        && data && format == 32)
        items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data)
        XFree(data);
    return items;
}

void Desktop::minimize(Window window)
{
    Display* dpy = x->dpy;
    // This is a request to the window manager, so the window may still be visible when the call
    // returns.
    XIconifyWindow(dpy, window, DefaultScreen(dpy));
    XSync(dpy, False);
}

// Sends the message a window manager sends for its close button, so the program runs its own close
// handling instead of having its window destroyed.
void Desktop::closeWindow(Window window)
{
    Display* dpy = x->dpy;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XSync(dpy, False);
}

Point Desktop::pointer()
{
    Display* dpy = x->dpy;
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

void Desktop::warpPointer(Point p)
{
    Display* dpy = x->dpy;
    // The root as destination makes p absolute. The move does not come from the mouse device,
    // unlike physicalMoveTo.
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, p.x, p.y);
    XSync(dpy, False);
}

void Desktop::focus(Window window)
{
    Display* dpy = x->dpy;
    // If the window later goes away, focus reverts to whatever lies under the pointer.
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
}

void Desktop::pressKey(const std::string& keysymName)
{
    Display* dpy = x->dpy;
    // Code 0 covers both an unknown name and a key missing from the keyboard map. No modifier is
    // pressed, so a keysym that needs Shift would come out unshifted.
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysymName.c_str()));
    if (code == 0)
        throw std::runtime_error("no key for " + keysymName);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XSync(dpy, False);
}

void Desktop::physicalMoveTo(Point p)
{
    Display* dpy = x->dpy;
    int axes[2] = {p.x, p.y};
    // False means absolute: the two values set axes 0 and 1 to the screen position.
    XTestFakeDeviceMotionEvent(dpy, physicalMouse(x->mouse, name), False, 0, axes, 2, CurrentTime);
    XSync(dpy, False);
}

// Press and release are separate calls, so a scenario can move the mouse between them and drag.
void Desktop::physicalButton(int button, bool press)
{
    Display* dpy = x->dpy;
    XTestFakeDeviceButtonEvent(dpy, physicalMouse(x->mouse, name), static_cast<unsigned>(button), press, nullptr, 0,
                               CurrentTime);
    XSync(dpy, False);
}

void Desktop::physicalClick(int button)
{
    physicalButton(button, true);
    // Holds the button briefly, so press and release do not arrive at the same instant.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    physicalButton(button, false);
}

bool Desktop::screenshot(const std::filesystem::path& png)
{
    ProcessCommand command;
    command.argv = {"/usr/bin/import", "-display", name, "-window", "root", png.string()};
    ChildProcess import(command);
    const auto code = import.waitExit(std::chrono::seconds(30));
    // Both conditions count: an old file at this path does not hide a failed run, and a zero exit
    // code without a file is a failure too.
    return code == 0 && std::filesystem::exists(png);
}
