// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's toolbar buttons and timers by name. The numbers are their ids.

enum class ToolbarButton {
    Exit = 1,
    StartStop = 1000,
    Options = 1002,
    SingleClick = 1022,
    DoubleClick = 1023,
    RightClick = 1024,
    GeometricSmile = 1025,
    ClassifierSmile = 1026,
    Dwell = 1027,
    QuickClick = 1028,
    Keyboard = 1069,
    Drag = 1071,
    Preview = 1072,
    UserGuide = 1082,
};

enum class MainWindowTimer {
    MousePause = 100,      // the pointer stays the user's after their own mouse use
    CountdownTick = 1000,  // every second of the launch countdown
    CountdownEnd = 10000,  // the launch, 11 seconds after start-up
    CameraRetry = 20000,   // the next try to open a camera that stopped giving pictures
};
