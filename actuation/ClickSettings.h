// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings the follower window owns, with their initial values. MouseDialog derives from
// this, so the fields are its own members; settings code loads and saves them without one.
// Only the user-interface thread touches them.

#include "actuation/ClickType.h"

struct ClickSettings {
    ClickType clickType = ClickType::Single;  // also changed by the toolbar and by each right click or drag
    // Trigger timing, in seconds; dwellDisp is the motion a dwell still allows.
    float dwellDisp = 1.0f;
    float secDwellStartTime = 2.0f;
    float dwellDuration = 0.8f;
    float secQuickClick = 0.6f;
    float secSmile = 0.6f;
    float secOneClick = 0.9f;
    float secDoubleClick = 0.9f;
    bool needSound = true;
};
