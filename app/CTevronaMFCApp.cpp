// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CTevronaMFCApp.h"

#include "app/CTevronaMFCDlg.h"
#include "app/CommandLine.h"
#include "settings/ConfigFile.h"
#include "platform/DesktopPlatform.h"
#include "app/InstanceLock.h"
#include "platform/SessionEnd.h"
#include "actuation/TrackingEngine.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {
constexpr const char* pointerLostText =
    "The desktop has taken back Tevrona's permission to move the pointer: head tracking has stopped. Start "
    "Tevrona again to be asked again.";

// Said on the terminal as well: a box may never show if the display is the trouble.
void tell(DesktopPlatform& platform, const std::string& text)
{
    std::fprintf(stderr, "tevrona: %s\n", text.c_str());
    platform.messageBox(text);
}

// Start-up ends here: the user reads why before the program goes.
int refuseToStart(DesktopPlatform& platform, const std::string& text)
{
    tell(platform, text);
    platform.waitForMessageBoxes();
    return 1;
}
}  // namespace

int CTevronaMFCApp::run(int argc, char** argv, const CommandLine& line)
{
    // Our windows are X windows, also on Wayland (on Xwayland): the follower must be placed
    // beside the pointer and kept above other windows, which a Wayland client cannot do. A
    // QT_QPA_PLATFORM=wayland exported for other programs must not take that away.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const std::string savedPointer =
        LoadSavedPointerBackend(locateFiles(DesktopPlatform::ownExecutablePath()).configFolder);
    const auto [pointerChoice, pointerNotice] =
        choosePointerBackend(currentPointerSession(), line.pointerBackend, savedPointer);
    DesktopPlatform platform(pointerChoice.backend.value_or(PointerBackend::X11));
    if (!pointerChoice.backend)
        return refuseToStart(platform, pointerChoice.problem);

    const InstanceLock instanceLock(platform.fileLocations().configFolder);
    if (!instanceLock.acquired())
        return refuseToStart(platform, "Tevrona is already running.");
    // The desktop's consent, where it asks for one: without it there is nothing to track for,
    // and the settings stay as they are.
    if (const std::optional<std::string> problem = platform.connectPointer())
        return refuseToStart(platform, *problem);
    if (!pointerNotice.empty())
        tell(platform, pointerNotice);

    auto mainWindow = std::make_unique<CTevronaMFCDlg>(platform);
    auto engine = std::make_unique<TrackingEngine>(platform);

    // The follower window exists with the platform; it starts hidden and round.
    platform.setFollowerVisible(false);
    engine->follower.OnInitDialog();

    mainWindow->useEngine(*engine);
    mainWindow->cameraSource = line.cameraSource;

    platform.messageOwner = mainWindow.get();
    platform.previewSink = mainWindow.get();
    platform.pointerLost = [&] {
        platform.messageBox(pointerLostText);
        if (!engine->tracker.stopped)
            mainWindow->OnStartStop();
    };

    {
        SessionEnd sessionEnd([&](SessionEnd::Ending ending) {
            platform.interactive = false;
            if (ending == SessionEnd::Ending::Signal) {
                mainWindow->endSession();
                return;
            }
            // The X connection is gone and the process ends inside this call.
            mainWindow->shutDown();
            mainWindow->joinWorkers();
        });
        mainWindow->DoModal();
    }

    mainWindow->joinWorkers();
    // A box of the exit (the settings could not be saved) is still to be read.
    platform.waitForMessageBoxes();
    platform.messageOwner = nullptr;
    platform.previewSink = nullptr;
    platform.pointerLost = nullptr;
    engine.reset();
    mainWindow.reset();
    return 0;
}
