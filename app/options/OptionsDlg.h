// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window: tabs "Main" and "Advanced", OK / Apply / Cancel. Every control acts
// live through the main window's option bridge; Apply marks the point Cancel returns to.
// Modeless; ending it only hides it.

#include "app/options/OptionChanges.h"
#include "settings/OptionSnapshot.h"

#include <QDialog>

#include <string>
#include <vector>

class CAdvancedTab;
class CMainTab;
class MouseDialog;
class OptionSlider;
class Platform;
class QPushButton;
class QTabWidget;

class CaptionPointerWatch;

class OptionsDlg : public QDialog {
public:
    OptionsDlg(OptionChanges& mainWindow, MouseDialog& mouseDialog, Platform& platform, QWidget* parent);

    OptionChanges& mainWindow;
    MouseDialog& mouseDialog;
    OptionSnapshot optionSnapshot;  // the live values at the last refresh or Apply

    QTabWidget* tabControl;
    CMainTab* mainTab;
    CAdvancedTab* advancedTab;
    QPushButton* okButton;
    QPushButton* applyButton;
    QPushButton* cancelButton;
    CaptionPointerWatch* captionWatch;

    // The value a page stores for a setting's control, as the control shows it; storing one.
    SettingValue storedValue(const Setting& setting);
    void store(const Setting& setting, const SettingValue& value);

    // Puts a language's texts (LanguageTable::texts) onto the controls and the slider prefixes.
    void applyLanguageTexts(const std::vector<std::string>& texts);

    // The slider of a setting that has one, on its page.
    OptionSlider& slider(const Setting& setting);

    void reject() override;  // Cancel, Escape and closing: back to the snapshot
    void OnApply();
};
