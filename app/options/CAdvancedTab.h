// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window's "Advanced" page: mirroring, equalisation, autostart,
// multithreading, sound, language, pause, smoothing, acceleration, face-detection and
// feature-point sliders, the on-screen keyboard (picked from those installed, or browsed
// for, or typed), Reset to default settings, About.
// The settings table describes the controls that edit settings; the page places them.

#include "app/options/OptionChanges.h"
#include "app/options/OptionSlider.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class AboutDialog;
class Platform;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CAdvancedTab : public QWidget {
public:
    CAdvancedTab(OptionChanges& mainWindow, Platform& platform, QWidget* parent = nullptr);
    ~CAdvancedTab() override;

    OptionSlider& slider(int id);
    QCheckBox* checkBox(int id);

    // Stored values the main window reads when a control's id arrives (sliders hold theirs).
    std::u16string keyboardPath;
    std::map<int, bool> ticked;  // by check box id; declared before the boxes, whose creation fills it
    int language = 0;

    // The stored value of a setting's control as the control shows it, and storing one.
    SettingValue storedValue(const Setting& setting);
    void store(const Setting& setting, const SettingValue& value);

    QCheckBox* flipBox;
    QCheckBox* equaliseBox;
    QCheckBox* autostartBox;
    QCheckBox* multithreadingBox;
    QCheckBox* soundBox;
    QLabel* languageLabel;
    QComboBox* languageList;
    QLabel* pauseUnavailableLabel;  // shown instead of a pause slider that could do nothing
    QLabel* faceHeading;
    QLabel* keyboardLabel;
    QPushButton* browseButton;
    QComboBox* keyboardList;  // the installed keyboards and the stored path
    QLineEdit* keyboardEdit;  // the list's text: the stored path
    QPushButton* resetButton;
    QPushButton* aboutButton;
    std::unique_ptr<AboutDialog> aboutDialog;  // created at the first press of About

    std::vector<std::unique_ptr<OptionSlider>> sliders;  // in page order

    // Lists the installed keyboards again and shows the stored path (which the edit box then
    // reports as a change).
    void showKeyboardPath();
    QStringList keyboardFolders;  // where to look for keyboards; PATH when empty

private:
    QCheckBox* settingCheckBox(int id);
    void OnAutostartClicked();
    void OnBrowse();
    void OnAbout();
    void send(int id);

    OptionChanges& mainWindow;
    Platform& platform;
};
