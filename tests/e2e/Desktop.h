// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The suite's own view of the X server: windows on screen, the pointer, the keyboard,
// a "physical" mouse, and screenshots. It only observes and acts from outside.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool intersects(const Rect& o) const
    {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    Point centre() const { return {x + width / 2, y + height / 2}; }
    bool operator==(const Rect&) const = default;
};

using Window = unsigned long;  // an X window id

// A mapped top-level window as X shows it.
struct ScreenWindow {
    Window id = 0;
    std::string title;
    std::string wmClass;  // the class part of WM_CLASS
    std::string type;     // _NET_WM_WINDOW_TYPE without its prefix: "NORMAL", "DIALOG", "UTILITY"...
    Rect rect;            // root coordinates of the program's window
    Rect frame;           // with the window manager's frame around it (the same without one)
};

class Desktop {
public:
    explicit Desktop(const std::string& display);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& displayName() const { return name; }
    Rect screen() const;
    // A window manager has taken the screen (it announces itself on the root window).
    bool windowManagerRunning();

    // Mapped top-level windows, bottom to top.
    std::vector<ScreenWindow> windows();
    std::optional<ScreenWindow> window(const std::string& title, const std::string& type = "");
    std::optional<ScreenWindow> waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                              const std::string& type = "");
    // The window once it has kept its place and size for a moment: where the window manager
    // put it, and after any move the program makes just after showing it.
    std::optional<ScreenWindow> waitUntilPlaced(const std::string& title, std::chrono::milliseconds timeout,
                                                const std::string& type = "");
    // Tevrona's round follower window (a utility window of the program), when mapped.
    std::optional<ScreenWindow> follower();

    // What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS without
    // its prefix: "CLOSE", "MINIMIZE", "MAXIMIZE_HORZ"...).
    std::vector<std::string> allowedActions(Window window);

    // A property of 32-bit items, such as _MOTIF_WM_HINTS or WM_STATE; empty when not set.
    std::vector<unsigned long> numbers(Window window, const std::string& property);

    // Asks a window to close, as a window manager's close button does.
    void closeWindow(Window window);
    // Asks the window manager to minimise a window, as its minimise button does.
    void minimize(Window window);

    Point pointer();
    // Moves the pointer without any input device (the way a program would).
    void warpPointer(Point p);

    // Keyboard through XTest, to the window that has the input focus.
    void pressKey(const std::string& keysymName);
    void focus(Window window);

    // The mouse of the X server itself (not XTEST): what a user's hand would do.
    void physicalMoveTo(Point p);
    void physicalButton(int button, bool press);
    void physicalClick(int button);

    // Whole screen to a PNG (ImageMagick's import).
    bool screenshot(const std::filesystem::path& png);

private:
    struct Connection;  // Xlib stays out of this header: its macros clash with other headers
    std::string name;
    std::unique_ptr<Connection> x;
};
