// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings the main window owns. The main window derives from this, so the fields
// are its own members; settings code can load and save them without the window.

#include "tracking/Truncate.h"

#include <algorithm>
#include <atomic>
#include <string>

struct MainWindowSettings {
    std::atomic<int> faceFrames{5};  // read by the face detector thread
    float pauseTime = 4.0f;
    std::u16string editKeyboard;
    std::string editKeyboardNarrow;  // the path as it is written to config.xml
    bool needAutostart = false;
    int langNum = 0;
    bool enableMultithreading = false;
    std::u16string pointerBackend = u"automatic";  // chosen at start, before this exists

    // Length of the tracking pause after physical mouse use, for timer 100.
    int pauseTimeMs() const { return std::max(0, truncatedToInt(pauseTime * 1000.0f)); }
};
