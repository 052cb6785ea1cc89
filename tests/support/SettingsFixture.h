// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three owners of the settings on a virtual desktop, and every setting listed
// independently of the code under test, for whole-table comparisons.

#include "tracking/FaceTracker.h"
#include "settings/MainWindowSettings.h"
#include "actuation/MouseDialog.h"
#include "settings/Utf.h"
#include "platform/VirtualPlatform.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The platform is declared first because tracker and mouse are built with a reference to it;
// members are destroyed in reverse order, so it also outlives them.
struct Owners {
    VirtualPlatform platform;
    FaceTracker tracker{platform};
    MouseDialog mouse{platform};
    MainWindowSettings window;
};

// 17 significant digits identify a double exactly, so equal texts mean equal values. Flags and
// integers widen to double, giving 1 for true, while the float 1.8f shows as 1.7999999523162842.
inline std::string exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

using SettingList = std::vector<std::pair<std::string, std::string>>;

// Key and value of every setting, in table order.
inline SettingList settingsOf(const Owners& o)
{
    // A new setting needs a row here at the position it has in the settings table, since the table
    // test compares the keys in order. It also needs a line in changeEverySetting, or the
    // comparisons of changed values prove nothing for it.
    const FaceTracker& t = o.tracker;
    const MouseDialog& m = o.mouse;
    const MainWindowSettings& w = o.window;
    return {
        {"detectSmileGeoFlag", exact(t.detectSmileGeoFlag)},
        {"detectSmileAIFlag", exact(t.detectSmileAIFlag)},
        {"detectDwellFlag", exact(t.detectDwellFlag)},
        {"mouseClick", exact(static_cast<int>(m.clickType))},
        {"isQuickClick", exact(t.isQuickClick)},
        {"horSensitivity", exact(t.horSensitivity)},
        {"verSensitivity", exact(t.verSensitivity)},
        {"smilingTriggerAngle", exact(t.smilingTriggerAngle)},
        {"minNeighborsSmileDetector", exact(t.minNeighborsSmileDetector)},
        {"dwellDisp", exact(m.dwellDisp)},
        {"dwellDuration", exact(m.dwellDuration)},
        {"secQuickClick", exact(m.secQuickClick)},
        {"secSmile", exact(m.secSmile)},
        {"secOneClick", exact(m.secOneClick)},
        {"secDoubleClick", exact(m.secDoubleClick)},
        {"secDwellStartTime", exact(m.secDwellStartTime)},
        {"flipCameraFlag", exact(t.flipCameraFlag)},
        {"showVideoFlag", exact(t.showVideoFlag)},
        {"ewmaAlpha", exact(t.ewmaAlpha)},
        {"velocitySlider", exact(t.velocitySlider)},
        {"minFaceNeighbors", exact(t.minFaceNeighbors)},
        {"editKeyboard", toUtf8(w.editKeyboard)},
        {"needEqualize", exact(t.needEqualize)},
        {"needAutostart", exact(w.needAutostart)},
        {"minDistRatio", exact(t.minDistRatio)},
        {"minCornersCount", exact(t.minCornersCount)},
        {"faceFrames", exact(w.faceFrames)},
        {"pauseTime", exact(w.pauseTime)},
        {"needSound", exact(m.needSound)},
        {"langNum", exact(w.langNum)},
        {"enableMultithreading", exact(w.enableMultithreading)},
        {"pointerBackend", toUtf8(w.pointerBackend)},
    };
}

// Every setting moved away from its initial value.
inline void changeEverySetting(Owners& o)
{
    // The members are written directly, so values derived from them are not recomputed here:
    // accelerationCoefficient and maxCorners keep what they held.
    FaceTracker& t = o.tracker;
    MouseDialog& m = o.mouse;
    MainWindowSettings& w = o.window;
    // A flag can only move to its opposite, so the ones set to false here are those that start on.
    t.detectSmileGeoFlag = false;
    t.detectSmileAIFlag = true;
    t.detectDwellFlag = true;
    // The file format test replaces this with Drag after the call.
    m.clickType = ClickType::Right;
    t.isQuickClick = true;
    t.horSensitivity = 2.7f;
    t.verSensitivity = 0.3f;
    t.smilingTriggerAngle = 133;
    t.minNeighborsSmileDetector = 299;
    m.dwellDisp = 0.53f;
    m.dwellDuration = 4.9f;
    m.secQuickClick = 3.3f;
    m.secSmile = 0.2f;
    m.secOneClick = 2.9f;
    m.secDoubleClick = 1.7f;
    m.secDwellStartTime = 9.9f;
    t.flipCameraFlag = true;
    t.showVideoFlag = false;
    // This is 0.29f widened to double, so it stays the same whether it passes through a float or a
    // double.
    t.ewmaAlpha = 0.28999999165534973;
    t.velocitySlider = 4.6f;
    t.minFaceNeighbors = 97;
    // Mixes spaces, non-ASCII letters, characters that XML has to escape, a backslash, $HOME and
    // %d. All of it must come back as plain text, with nothing expanded or dropped.
    w.editKeyboard = u"/opt/Bildschirm Tastatur/<ö & \"ü\">/ké $HOME\\%d";
    t.needEqualize = true;
    w.needAutostart = true;
    t.minDistRatio = 7.0;
    t.minCornersCount = 3;
    // Differs from the initial 5 that the snapshot test expects to find again after its restore.
    w.faceFrames = 9;
    w.pauseTime = 0.2f;
    m.needSound = false;
    w.langNum = 2;
    w.enableMultithreading = true;
    // Like langNum and enableMultithreading, this lies outside the option snapshot, so the changed
    // value is expected to survive a restore.
    w.pointerBackend = u"wlroots";
}
