#pragma once
// Pointer position and input injection on the X server. Its own display connection,
// guarded by a lock, so the cursor mover thread and the user-interface thread can share it.

#include "Platform.h"

#include <mutex>

struct _XDisplay;

class X11Pointer {
public:
    X11Pointer();
    ~X11Pointer();
    bool connected() const { return display != nullptr; }
    // Whether the server has XTEST, without which inject() is lost.
    bool injects() const { return hasXTest; }

    ScreenSize rootSize();
    ScreenPoint position();
    void warpTo(int x, int y);
    void inject(const MouseInput& input);

private:
    std::mutex lock;
    _XDisplay* display = nullptr;
    bool hasXTest = false;
};
