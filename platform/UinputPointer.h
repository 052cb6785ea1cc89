// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual pointer of the kernel's (/dev/uinput), seen by any compositor and by X as a
// mouse: absolute axes spanning the desktop, so the desktop's pointer acceleration never
// changes our moves, and the three buttons.

#include "platform/PointerOutput.h"

#include <optional>
#include <string>

class UinputPointer : public LastSetPointer {
public:
    // desktop: the extent of the absolute axes. The pointer is taken to be in its middle
    // until the first move.
    explicit UinputPointer(ScreenSize desktop);
    ~UinputPointer() override;
    bool connected() const { return device >= 0; }

    // Why /dev/uinput cannot be used, and what to do about it; nothing when it can.
    static std::optional<std::string> accessProblem();
    // The same for an open that failed with this errno.
    static std::string problemOfError(int error);

protected:
    void sendMove(ScreenPoint to) override;
    void sendButton(MouseButtonEvent change) override;
    void sendFrame() override;

private:
    void writeEvent(int type, int code, int value);

    ScreenSize extent;
    int device = -1;
};
