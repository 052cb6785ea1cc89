// SPDX-License-Identifier: GPL-3.0-or-later
#include "PointerOutput.h"

void LastSetPointer::moveTo(int x, int y)
{
    std::lock_guard guard(sending);
    lastSet = ScreenPoint{x, y};
    sendMove({x, y});
    sendFrame();
}

void LastSetPointer::inject(const MouseInput& input)
{
    std::lock_guard guard(sending);
    if (input.moveTo) {
        lastSet = *input.moveTo;
        sendMove(*input.moveTo);
    }
    if (input.button)
        sendButton(*input.button);
    sendFrame();
}
