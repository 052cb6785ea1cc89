#include "CTevronaMFCApp.h"

#include "CTevronaMFCDlg.h"
#include "CameraSource.h"
#include "DesktopPlatform.h"
#include "FaceTracker.h"
#include "MouseDialog.h"

#include <QApplication>

#include <memory>

int CTevronaMFCApp::run(int argc, char** argv)
{
    QApplication application(argc, argv);
    DesktopPlatform platform;

    auto mainWindow = std::make_unique<CTevronaMFCDlg>(platform);
    auto mouseDialog = std::make_unique<MouseDialog>(platform);
    auto faceTracker = std::make_unique<FaceTracker>(platform);

    // The follower window exists with the platform; it starts hidden and round.
    platform.setFollowerVisible(false);
    mouseDialog->OnInitDialog();

    faceTracker->mouseDialog = mouseDialog.get();
    mainWindow->mouseDialog = mouseDialog.get();
    mainWindow->faceTracker = faceTracker.get();
    mouseDialog->mainWindow = mainWindow->messageSink();
    mainWindow->cameraSource = cameraArgument(argc, argv);

    platform.messageOwner = mainWindow.get();
    platform.previewSink = [window = mainWindow.get()](const cv::Mat& bgr) { window->showPreviewFrame(bgr); };
    platform.previewResize = [window = mainWindow.get()](int width, int height) { window->resizePreview(width, height); };
    platform.previewDestroy = [window = mainWindow.get()] { window->destroyPreview(); };

    mainWindow->DoModal();

    mainWindow->joinWorkers();
    platform.messageOwner = nullptr;
    platform.previewSink = nullptr;
    platform.previewResize = nullptr;
    platform.previewDestroy = nullptr;
    faceTracker.reset();
    mouseDialog.reset();
    mainWindow.reset();
    return 0;
}
