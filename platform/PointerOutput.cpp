// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PointerOutput.h"

void LastSetPointer::moveTo(int x, int y)
{
    std::lock_guard guard(sending);
    lastSet = ScreenPoint{x, y};
    sendMove({x, y});
    sendFrame();
}

// A compositor picks the surface under the pointer only when the pointer moves. Xwayland
// does not pass our follower window's empty input shape on, so a step onto the follower's
// last place leaves the pointer with the follower after it has moved away: a button sent
// then would go to the follower. So every button comes with a move to where the pointer is.
void LastSetPointer::inject(const MouseInput& input)
{
    std::lock_guard guard(sending);
    if (input.moveTo)
        lastSet = *input.moveTo;
    if (input.moveTo || input.button)
        sendMove(lastSet);
    if (input.button)
        sendButton(*input.button);
    sendFrame();
}
