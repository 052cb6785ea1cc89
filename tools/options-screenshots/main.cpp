// SPDX-License-Identifier: GPL-3.0-or-later
// Renders both pages of the options window, as they look at the first press of Options
// with the initial settings, into FOLDER/options-main.png and FOLDER/options-advanced.png.
// Usage: options-screenshots PROGRAM_FOLDER OUTPUT_FOLDER

#include "settings/MainWindowSettings.h"
#include "app/options/OptionBridge.h"
#include "app/options/OptionsDlg.h"
#include "actuation/TrackingEngine.h"
#include "platform/VirtualPlatform.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    VirtualPlatform platform;
    platform.folder = std::string(argv[1]) + "/";
    TrackingEngine engine(platform);
    MainWindowSettings window;
    // The main window's part: each change goes to the bridge, made once the window exists.
    struct ToBridge : OptionChanges {
        OptionBridge* bridge = nullptr;
        void optionChanged(std::uintptr_t controlId) override { bridge->onOptionChanged(controlId); }
    } toBridge;
    OptionsDlg options(toBridge, engine.follower, platform, nullptr);
    OptionBridge optionBridge(engine.tracker, engine.follower, window, options, platform);
    toBridge.bridge = &optionBridge;

    optionBridge.refreshOptionPages();
    options.show();
    options.resize(options.sizeHint());  // whole pages, which a window on a small screen scrolls
    const QString folder = QString::fromLocal8Bit(argv[2]) + "/";
    bool saved = true;
    for (int tab : {0, 1}) {
        options.tabControl->setCurrentIndex(tab);
        QApplication::processEvents();
        saved &= options.grab().save(folder + (tab == 0 ? "options-main.png" : "options-advanced.png"));
    }
    return saved && platform.messages.empty() ? 0 : 1;
}
