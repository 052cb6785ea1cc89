// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/OptionBridge.h"

#include "app/options/CAdvancedTab.h"
#include "app/options/CMainTab.h"
#include "settings/ConfigFile.h"
#include "tracking/FaceTracker.h"
#include "settings/MainWindowSettings.h"
#include "actuation/MouseDialog.h"
#include "app/options/OptionsDlg.h"
#include "platform/Platform.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>

#include <opencv2/core/utility.hpp>

#include <climits>

// Carries values both ways between the pages and the live settings. A reported change is looked up
// in the settings table, read from its page, converted to the setting's own units and written
// through owners(). The refresh runs the other way, and the sliders it moves report back as
// changes. The snapshot is kept in the options window, whose reject() reads it before reporting
// Cancel.
OptionBridge::OptionBridge(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window, OptionsDlg& options,
                           Platform& platform)
    : tracker(tracker), mouse(mouse), window(window), options(options), platform(platform)
{}

SettingOwners OptionBridge::owners() const { return {tracker, mouse, window}; }

void OptionBridge::onOptionChanged(std::uintptr_t controlId)
{
    switch (controlId) {
    case OptionId::reset:
        // The defaults must be live before the refresh, which copies from them. The refresh also
        // takes a new snapshot, so a later Cancel returns to the defaults, not to the values
        // before the reset.
        LoadDefaultConfig(tracker, mouse, window, platform.fileLocations().dataFolder, platform);
        refreshOptionPages();
        return;
    case OptionId::apply: takeOptionSnapshot(); return;
    case OptionId::cancel: restoreOptionSnapshot(); return;
    default: break;
    }
    // An id above INT_MAX could turn into another id in the cast, so it counts as unknown.
    const Setting* setting = controlId <= INT_MAX ? settingOfControl(static_cast<int>(controlId)) : nullptr;
    if (!setting)
        return;
    const SettingValue shown = options.storedValue(*setting);
    // ApplyLanguage compares with the language in force, so it comes first.
    if (setting->controlId == OptionId::language)
        ApplyLanguage(options.advancedTab->language);
    // Numbers are stored in the control's units and need converting; other kinds of value pass
    // unchanged.
    if (const double* number = std::get_if<double>(&shown))
        setting->member.set(owners(), setting->fromControl(*number));
    else
        setting->member.set(owners(), shown);
    // Runs after the write, because the updates work from live values, such as
    // enableMultithreading.
    updateDerivedValues(setting->controlId);
}

// What follows from a setting the moment it changes.
void OptionBridge::updateDerivedValues(int controlId)
{
    switch (controlId) {
    case OptionId::acceleration: tracker.updateAccelerationCoefficient(); break;
    case OptionId::minMarks:
        tracker.updateMaxCorners();
        tracker.needReinit = true;
        break;
    case OptionId::smoothing:
    case OptionId::cellsPerWidth: tracker.needReinit = true; break;
    // A negative count gives OpenCV its default number of threads back.
    case OptionId::multithreading: cv::setNumThreads(window.enableMultithreading ? -1 : 1); break;
    default: break;
    }
}

// The :: picks the free function; the bare name would find this method, which takes no arguments.
void OptionBridge::takeOptionSnapshot() { options.optionSnapshot = ::takeOptionSnapshot(tracker, mouse, window); }

void OptionBridge::restoreOptionSnapshot() { ::restoreOptionSnapshot(options.optionSnapshot, tracker, mouse, window); }

void OptionBridge::ApplyLanguage(int index)
{
    LanguageTable::Update update;
    if (!languageTable.read(platform.fileLocations().dataFolder, index, window.langNum, platform, update))
        return;
    // Names are added before the test below, so the list is filled even when the texts on screen
    // need no change.
    for (const std::string& name : update.newNames)
        options.advancedTab->languageList->addItem(QString::fromStdString(name));
    if (!update.applyTexts)
        return;
    options.applyLanguageTexts(languageTable.texts);
    // An older languages.xml lacks it: the built-in English stays.
    if (!languageTable.pauseUnavailable.empty())
        options.advancedTab->pauseUnavailableLabel->setText(QString::fromStdString(languageTable.pauseUnavailable));
}

void OptionBridge::refreshOptionPages()
{
    CAdvancedTab& advanced = *options.advancedTab;

    // Comes first because it fills the list that the next lines count and select from.
    ApplyLanguage(window.langNum);
    const bool listed = window.langNum >= 0 && window.langNum < advanced.languageList->count();
    // An index outside the list selects nothing: with 3 languages, 5 becomes -1.
    advanced.languageList->setCurrentIndex(listed ? window.langNum : -1);

    for (const Setting& setting : settingsTable()) {
        if (setting.page == OptionsPage::None)
            continue;
        const SettingValue live = setting.member.get(owners());
        const double* number = std::get_if<double>(&live);
        if (!number) {
            options.store(setting, live);
            continue;
        }
        const double shown = setting.toControl(*number);
        // Each move is handled as a change: the page bounds the value and sends it back here.
        if (setting.slider) {
            // showValue reports even an unchanged position, so the bounded value reaches the live
            // setting and needs no separate store.
            options.slider(setting).showValue(shown);
            continue;
        }
        // Stored here because setChecked signals only a change of state; a box already right would
        // report nothing.
        options.store(setting, shown);
        // The autostart box shows whether the entry exists, whatever the stored flag says.
        if (setting.kind == SettingKind::Flag && setting.controlId != OptionId::autostart)
            advanced.checkBox(setting.controlId)->setChecked(*number != 0);
    }

    tracker.updateAccelerationCoefficient();
    // Taken after the loop, so that it holds the values as the sliders bounded them.
    takeOptionSnapshot();
    advanced.showKeyboardPath();
}
