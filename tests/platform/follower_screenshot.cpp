// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the follower window in each of its states over a plain window on the X display and
// saves a screenshot of the screen there: docs/follower-window.png.
//   follower_screenshot OUTPUT.png   (needs DISPLAY)
#include "platform/FollowerWidget.h"
#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <memory>
#include <vector>

namespace {
// The looks, as the click timing paints them: the last paint of each step.
std::vector<FollowerLook> looks()
{
    VirtualPlatform platform;
    MouseDialog dialog(platform);
    dialog.computeWindowEnds();
    dialog.smileLimit = dialog.doubleLimit;
    std::vector<FollowerLook> shown;
    auto keep = [&] { shown.push_back(platform.followerPaints.back()); };
    auto smileAt = [&](ClickType kind, double seconds) {
        dialog.clickType = kind;
        dialog.updateProgress(seconds, false, false);
        dialog.redraw();
        keep();
    };
    dialog.showNoFace();
    keep();
    dialog.showIdle();
    keep();
    smileAt(ClickType::Single, 0.15);  // Smiling, a tenth gone
    smileAt(ClickType::Single, 0.9);   // SingleArmed, 60 % gone
    smileAt(ClickType::Double, 1.8);   // DoubleArmed, 75 % gone
    smileAt(ClickType::Single, 1.52);  // Overtime, just past the single window
    return shown;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    QWidget desk;
    desk.setWindowFlags(Qt::FramelessWindowHint);
    desk.setStyleSheet("background: #3a6ea5");
    const int step = 90;
    const std::vector<FollowerLook> shown = looks();
    desk.setGeometry(0, 0, 20 + step * static_cast<int>(shown.size()), 110);
    desk.show();
    std::vector<std::unique_ptr<FollowerWidget>> windows;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto window = std::make_unique<FollowerWidget>();
        window->show(shown[i]);
        window->move(20 + step * static_cast<int>(i), 20);
        window->setVisible(true);
        window->raise();
        windows.push_back(std::move(window));
    }
    for (int i = 0; i < 20; ++i) {
        app.processEvents();
        QThread::msleep(25);
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, desk.width(), desk.height());
    return shot.save(argv[1]) ? 0 : 1;
}
