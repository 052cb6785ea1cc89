// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one door from the program to the desktop. The engine (tracking/, actuation/)
// and the settings code reach the screen, the pointer, input injection, sound and
// the follower window only through this interface, so they run headless with
// VirtualPlatform in tests and with DesktopPlatform (X11 + Qt + SDL) for users.

#include "platform/FileLocations.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cv {
class Mat;
}

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A button change of an injected mouse event.
enum class MouseButtonEvent { LeftPress, LeftRelease, RightPress, RightRelease };

// One injected mouse event: a move to a desktop pixel when moveTo is set, then the button
// change when button is set. A button change without a move acts where the pointer is.
struct MouseInput {
    std::optional<ScreenPoint> moveTo{};
    std::optional<MouseButtonEvent> button{};
    bool operator==(const MouseInput&) const = default;
};

// One mouse action seen by the global mouse observer.
struct MouseActivity {
    enum class Kind { Move, LeftDown, LeftUp, OtherButton };
    Kind kind = Kind::Move;
    bool injected = false;  // came from our own XTEST injection, not from a physical device
};

// PCM format of the click sound, as read from the WAV "fmt " chunk.
struct AudioFormat {
    int formatTag = 1;  // 1 = integer PCM, 3 = IEEE float
    int channels = 1;
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;
};

// What the follower window shows: a disc of one colour with a sector cut away.
struct FollowerLook {
    std::uint32_t rgb = 0;   // 0xRRGGBB of the brush and pen
    float diameter = 70.0f;  // window size in pixels
    float pieEndX = 70.0f;   // end point of the pie's arc (its start is 3 o'clock)
    float pieEndY = 35.0f;
    bool fullDisc = true;  // draw the whole disc (Idle, NoFace)
    std::string label;     // UTF-8 text of the label control (emoji or digits)
    bool operator==(const FollowerLook&) const = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Where the data files, the cascades and config.xml are.
    virtual FileLocations fileLocations() = 0;
    // Full path of the running executable.
    virtual std::string executablePath() = 0;

    // Message box with one OK button. Returns at once: the tracking run goes on meanwhile,
    // so neither the head nor the hand is locked out of the box. afterClose runs on the
    // user-interface thread once the user has closed it. Boxes show one after another.
    virtual void messageBox(const std::string& text, std::function<void()> afterClose = {}) = 0;

    // Monotonic clock in 100 ns ticks.
    virtual std::int64_t ticks() = 0;

    // Size of the whole desktop (all monitors).
    virtual ScreenSize desktopSize() = 0;

    // Pointer position; both may be called from any thread.
    virtual ScreenPoint pointerPosition() = 0;
    virtual void setPointerPosition(int x, int y) = 0;

    // Injects one mouse event, seen by the desktop as the user's own input.
    virtual void sendMouseInput(const MouseInput& input) = 0;
    // False when the desktop drops injected input (an X server without XTEST): the pointer
    // still moves, but no click arrives.
    virtual bool canInjectInput() = 0;

    // Global observation of mouse use. The callback runs on the user-interface thread.
    // Returns false when the desktop cannot observe the mouse.
    virtual bool startMouseObserver(std::function<void(const MouseActivity&)> callback) = 0;
    virtual void stopMouseObserver() = 0;
    // False where the desktop never shows a client the user's own mouse (a Wayland session):
    // no pause for the hand can work there, and the options window says so.
    virtual bool canWatchMouse() = 0;

    // Runs fn on the user-interface thread, after the caller's current work (a queued call).
    virtual void postToUiThread(std::function<void()> fn) = 0;
    // Waits up to ms milliseconds while dispatching the user-interface events.
    virtual void dispatchEventsFor(int ms) = 0;

    // Camera preview shown in the main window.
    virtual void showPreviewFrame(const cv::Mat& bgr) = 0;
    virtual void resizePreview(int width, int height) = 0;
    virtual void destroyPreview() = 0;

    // The round follower window next to the pointer, at (x, y): beside it, on whichever side
    // keeps the window on screen. moveFollower may be called from any thread.
    virtual void setFollowerVisible(bool visible) = 0;
    virtual void moveFollower(int x, int y) = 0;
    virtual void paintFollower(const FollowerLook& look) = 0;

    // Click sound: one device opened with the WAV's format, clips queued behind each other.
    virtual bool openAudio(const AudioFormat& format) = 0;
    virtual bool queueAudio(const std::vector<std::uint8_t>& pcm) = 0;

    // Starts a program directly (no shell); false when it could not be started.
    virtual bool launchProgram(const std::string& path) = 0;
    // Opens a web page in the user's browser; failed runs on the user-interface thread when
    // there is none to open it (no opener, no browser).
    virtual void openUrl(const std::string& url, std::function<void()> failed = {}) = 0;
};
