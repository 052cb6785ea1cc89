// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FollowerPlacement.h"

#include <algorithm>

namespace {
constexpr int offsetX = 10;
constexpr int offsetY = -10;

// One axis: the preferred side, else the mirrored one, and never past either edge.
int place(int pointer, int offset, int size, int screen)
{
    int start = pointer + offset;
    if (start + size > screen)
        start = pointer - offset - size;
    return std::clamp(start, 0, std::max(screen - size, 0));
}
}  // namespace

ScreenPoint followerBeside(ScreenPoint pointer, ScreenSize follower, ScreenSize screen)
{
    return {place(pointer.x, offsetX, follower.width, screen.width),
            place(pointer.y, offsetY, follower.height, screen.height)};
}
