// SPDX-License-Identifier: GPL-3.0-or-later
// What a Wayland pointer output sends for each move and click, in order.
#include "platform/PointerOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingPointer : public LastSetPointer {
public:
    RecordingPointer() : LastSetPointer({640, 400}) {}
    std::vector<std::string> sent;

protected:
    void sendMove(ScreenPoint to) override { sent.push_back(std::to_string(to.x) + "," + std::to_string(to.y)); }
    void sendButton(MouseButtonEvent change) override { sent.push_back(isPress(change) ? "press" : "release"); }
    void sendFrame() override { sent.push_back("frame"); }
};

// A compositor looks for the surface under the pointer only when it moves: a button without
// a move of its own would go to whatever took the pointer last (our follower, moved away since).
TEST(LastSetPointer, EveryButtonComesWithAMoveToThePointer)
{
    RecordingPointer pointer;
    pointer.moveTo(700, 300);
    pointer.inject({.button = MouseButtonEvent::LeftPress});
    pointer.inject({.button = MouseButtonEvent::LeftRelease});
    pointer.inject({.moveTo = ScreenPoint{710, 305}, .button = MouseButtonEvent::RightPress});
    EXPECT_EQ(pointer.sent, (std::vector<std::string>{"700,300", "frame", "700,300", "press", "frame", "700,300",
                                                      "release", "frame", "710,305", "press", "frame"}));
    EXPECT_EQ(pointer.position(), (ScreenPoint{710, 305}));
}

}  // namespace
