// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's own messages, in the chosen language where languages.xml has them
// (texts 61 on, a line break written as \n), else in English.

#include <QString>

#include <string>

enum class MainWindowText {
    WelcomeIntro,
    ClickBySmiling,
    ClickByDwelling,
    HowToPause,
    HowToCloseWelcome,
    KeyboardPathMissing,
    CameraLost,
    CloseButton,
};

QString mainWindowText(const std::string& dataFolder, int language, MainWindowText text);
