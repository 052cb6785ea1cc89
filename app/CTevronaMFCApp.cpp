#include "CTevronaMFCApp.h"

#include "DesktopPlatform.h"
#include "FaceTracker.h"
#include "MouseDialog.h"

#include <QApplication>
#include <QDialog>

int CTevronaMFCApp::run(int argc, char** argv)
{
    QApplication application(argc, argv);
    DesktopPlatform platform;
    QDialog mainWindow;
    MouseDialog mouseDialog(platform);
    FaceTracker faceTracker(platform);
    faceTracker.mouseDialog = &mouseDialog;
    mainWindow.setWindowTitle("Tevrona");
    mainWindow.exec();
    return 0;
}
