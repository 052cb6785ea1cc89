#include "OptionBridge.h"

#include "CAdvancedTab.h"
#include "CMainTab.h"
#include "ConfigFile.h"
#include "FaceTracker.h"
#include "MainWindowSettings.h"
#include "MouseDialog.h"
#include "OptionsDlg.h"
#include "Platform.h"

#include <QCheckBox>
#include <QComboBox>

#include <opencv2/core/utility.hpp>

OptionBridge::OptionBridge(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window,
                           OptionsDlg& options, Platform& platform)
    : tracker(tracker), mouse(mouse), window(window), options(options), platform(platform)
{
}

void OptionBridge::onOptionChanged(std::uintptr_t controlId)
{
    CMainTab& main = *options.mainTab;
    CAdvancedTab& advanced = *options.advancedTab;
    const auto mainValue = [&](int id) { return main.slider(id).value; };
    const auto advancedValue = [&](int id) { return advanced.slider(id).value; };
    switch (controlId) {
    case 1029: tracker.horSensitivity = mainValue(1029); break;
    case 1030: tracker.verSensitivity = mainValue(1030); break;
    case 1031: tracker.smilingTriggerAngle = static_cast<int>(mainValue(1031)); break;
    case 1032: tracker.minNeighborsSmileDetector = static_cast<int>(mainValue(1032)); break;
    case 1033: mouse.dwellDisp = mainValue(1033); break;
    case 1034: mouse.dwellDuration = mainValue(1034); break;
    case 1036: mouse.secQuickClick = mainValue(1036); break;
    case 1038: mouse.secSmile = mainValue(1038); break;
    case 1039: mouse.secOneClick = mainValue(1039); break;
    case 1037: mouse.secDoubleClick = mainValue(1037); break;
    case 1050: mouse.secDwellStartTime = mainValue(1050); break;
    case 1052: tracker.flipCameraFlag = advanced.flip; break;
    case 1054: tracker.needEqualize = advanced.equalise; break;
    case 1056:
        tracker.velocitySlider = advancedValue(1056);
        tracker.updateAccelerationCoefficient();
        break;
    case 1057:
        tracker.ewmaAlpha = advancedValue(1057);
        tracker.needReinit = true;
        break;
    case 1060: tracker.minFaceNeighbors = static_cast<int>(advancedValue(1060)); break;
    case 1073: window.editKeyboard = advanced.keyboardPath; break;
    case 1077:
        tracker.minCornersCount = static_cast<int>(advancedValue(1077));
        tracker.updateMaxCorners();
        tracker.needReinit = true;
        break;
    case 1080:
        tracker.minDistRatio = static_cast<int>(advancedValue(1080));
        tracker.needReinit = true;
        break;
    case 1083: window.pauseTime = advancedValue(1083); break;
    case 1085: mouse.needSound = advanced.sound; break;
    case 1086:
        // ApplyLanguage compares with the language in force, so it comes first.
        ApplyLanguage(advanced.language);
        window.langNum = advanced.language;
        break;
    case 1093:
        window.enableMultithreading = advanced.multithreading;
        cv::setNumThreads(advanced.multithreading ? -1 : 1);
        break;
    case 1095: window.faceFrames = static_cast<int>(advancedValue(1095)) - 1; break;
    case 1017: window.needAutostart = advanced.autostart; break;
    case 1068:
        LoadDefaultConfig(tracker, mouse, window, platform.fileLocations().dataFolder, platform);
        refreshOptionPages();
        break;
    case 1002: takeOptionSnapshot(); break;
    case 2: restoreOptionSnapshot(); break;
    default: break;
    }
}

void OptionBridge::takeOptionSnapshot() { options.optionSnapshot = ::takeOptionSnapshot(tracker, mouse, window); }

void OptionBridge::restoreOptionSnapshot() { ::restoreOptionSnapshot(options.optionSnapshot, tracker, mouse, window); }

void OptionBridge::ApplyLanguage(int index)
{
    LanguageTable::Update update;
    if (!languageTable.read(platform.fileLocations().dataFolder, index, window.langNum, platform, update))
        return;
    for (const std::string& name : update.newNames)
        options.advancedTab->languageList->addItem(QString::fromStdString(name));
    if (update.applyTexts)
        options.applyLanguageTexts(languageTable.texts);
}

void OptionBridge::refreshOptionPages()
{
    CMainTab& main = *options.mainTab;
    CAdvancedTab& advanced = *options.advancedTab;

    ApplyLanguage(window.langNum);
    const bool listed = window.langNum >= 0 && window.langNum < advanced.languageList->count();
    advanced.languageList->setCurrentIndex(listed ? window.langNum : -1);

    // Each move is handled as a change: the page bounds the value and sends it back here.
    main.slider(1029).showValue(tracker.horSensitivity);
    main.slider(1030).showValue(tracker.verSensitivity);
    main.slider(1031).showValue(tracker.smilingTriggerAngle);
    main.slider(1032).showValue(tracker.minNeighborsSmileDetector);
    main.slider(1033).showValue(mouse.dwellDisp);
    main.slider(1034).showValue(mouse.dwellDuration);
    main.slider(1036).showValue(mouse.secQuickClick);
    main.slider(1038).showValue(mouse.secSmile);
    main.slider(1039).showValue(mouse.secOneClick);
    main.slider(1037).showValue(mouse.secDoubleClick);
    main.slider(1050).showValue(mouse.secDwellStartTime);
    advanced.flipBox->setChecked(tracker.flipCameraFlag);
    advanced.equaliseBox->setChecked(tracker.needEqualize);
    advanced.multithreadingBox->setChecked(window.enableMultithreading);
    advanced.slider(1056).showValue(tracker.velocitySlider);
    advanced.slider(1060).showValue(tracker.minFaceNeighbors);
    advanced.slider(1077).showValue(tracker.minCornersCount);
    advanced.slider(1095).showValue(window.faceFrames + 1);
    advanced.slider(1080).showValue(tracker.minDistRatio);
    advanced.slider(1057).showValue(tracker.ewmaAlpha);
    advanced.slider(1083).showValue(window.pauseTime);
    advanced.soundBox->setChecked(mouse.needSound);

    advanced.flip = tracker.flipCameraFlag;
    advanced.equalise = tracker.needEqualize;
    advanced.autostart = window.needAutostart;
    advanced.sound = mouse.needSound;
    advanced.slider(1083).value = window.pauseTime;
    advanced.slider(1056).value = tracker.velocitySlider;
    advanced.slider(1060).value = static_cast<float>(tracker.minFaceNeighbors);
    advanced.keyboardPath = window.editKeyboard;
    advanced.slider(1057).value = static_cast<float>(tracker.ewmaAlpha);
    main.slider(1029).value = tracker.horSensitivity;
    main.slider(1030).value = tracker.verSensitivity;
    main.slider(1031).value = static_cast<float>(tracker.smilingTriggerAngle);
    main.slider(1032).value = static_cast<float>(tracker.minNeighborsSmileDetector);
    main.slider(1033).value = mouse.dwellDisp;
    main.slider(1034).value = mouse.dwellDuration;
    main.slider(1036).value = mouse.secQuickClick;
    main.slider(1038).value = mouse.secSmile;
    main.slider(1039).value = mouse.secOneClick;
    main.slider(1037).value = mouse.secDoubleClick;
    main.slider(1050).value = mouse.secDwellStartTime;

    tracker.updateAccelerationCoefficient();
    takeOptionSnapshot();
    advanced.showKeyboardPath();
}
