// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's side of the options window: every change the window reports
// (OptionChanges) copies the value a page stored for that control into the live setting
// (and what derives from it); Apply takes the Cancel snapshot, Cancel restores it;
// refreshOptionPages fills the pages from the live values. Copying only, so repeated sends of one value are harmless.

#include "settings/LanguageTable.h"
#include "settings/SettingsTable.h"

#include <cstdint>

class FaceTracker;
class MouseDialog;
class OptionsDlg;
class Platform;
struct MainWindowSettings;

class OptionBridge {
public:
    OptionBridge(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window, OptionsDlg& options,
                 Platform& platform);

    // A change reported with a setting's control id (the settings table says which
    // setting), Reset, Apply or Cancel; others do nothing.
    void onOptionChanged(std::uintptr_t controlId);

    void takeOptionSnapshot();
    void restoreOptionSnapshot();
    // Language, every control from the live values, the pages' stored values, the
    // acceleration coefficient and a new snapshot.
    void refreshOptionPages();
    // Reads languages.xml; fills the language list once and shows language `index`
    // when it differs from langNum (or on the first call).
    void ApplyLanguage(int index);

    LanguageTable languageTable;

private:
    SettingOwners owners() const;
    void updateDerivedValues(int controlId);

    FaceTracker& tracker;
    MouseDialog& mouse;
    MainWindowSettings& window;
    OptionsDlg& options;
    Platform& platform;
};
