// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the pointer moves and the injected clicks go: the X server, or on Wayland one of the
// ways a compositor lets a client drive its pointer. DesktopPlatform picks one at start-up.

#include "platform/Platform.h"

#include <atomic>
#include <mutex>

inline bool isLeft(MouseButtonEvent change)
{
    return change == MouseButtonEvent::LeftPress || change == MouseButtonEvent::LeftRelease;
}
inline bool isPress(MouseButtonEvent change)
{
    return change == MouseButtonEvent::LeftPress || change == MouseButtonEvent::RightPress;
}

class PointerOutput {
public:
    virtual ~PointerOutput() = default;
    // Both may be called from any thread.
    virtual ScreenPoint position() = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void inject(const MouseInput& input) = 0;
    // Whether injected button changes reach the desktop. The Wayland outputs exist only once
    // their device does, so only X11 (an X server without XTEST) can say no.
    virtual bool injects() const { return true; }
};

// A Wayland client cannot read the global pointer: its position is the one we last set,
// and a click without a move acts there. The sends of one call run under one lock, so the
// cursor mover's moves never split a click's group of events.
class LastSetPointer : public PointerOutput {
public:
    explicit LastSetPointer(ScreenPoint start) : lastSet(start) {}
    ScreenPoint position() override { return lastSet; }
    void moveTo(int x, int y) override;
    void inject(const MouseInput& input) override;

protected:
    virtual void sendMove(ScreenPoint to) = 0;
    virtual void sendButton(MouseButtonEvent change) = 0;
    // Ends a group of events that belong together (a move and its button).
    virtual void sendFrame() = 0;

private:
    std::mutex sending;
    std::atomic<ScreenPoint> lastSet;
};
