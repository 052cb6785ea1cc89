// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own X connections (pointer, mouse observer). Xlib's default answer to a broken
// connection is exit() from whichever thread notices it first, a worker's included; ours
// only mark the connection dead, and the session-end hook shuts the program down on the
// user-interface thread.

#include <optional>
#include <string>

struct _XDisplay;

// Lets several threads use Xlib (the cursor mover and the user-interface thread both talk to
// X); first, before any other Xlib call of the process.
void enableXlibThreads();

_XDisplay* openXDisplay();

// What keeps the program from reaching an X server, in a few words; nothing when it can.
std::optional<std::string> missingXDisplay();
