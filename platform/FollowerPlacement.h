// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the follower window goes beside the pointer: right of it and a little above, or on
// the other side where that would leave the screen (the right and bottom edges hold the
// taskbars and scroll bars the user points at).

#include "platform/Platform.h"

// The follower's top-left corner, all in the same pixels.
ScreenPoint followerBeside(ScreenPoint pointer, ScreenSize follower, ScreenSize screen);
