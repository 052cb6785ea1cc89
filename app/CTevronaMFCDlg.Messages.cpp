// SPDX-License-Identifier: GPL-3.0-or-later
// What the follower window and the options window tell the main window, and its timers.
#include "app/CTevronaMFCDlg.h"

#include "tracking/FaceTracker.h"
#include "actuation/MouseDialog.h"
#include "app/options/OptionBridge.h"
#include "app/options/OptionsDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

void CTevronaMFCDlg::onOwnInput() { syntheticInputSeen = true; }

void CTevronaMFCDlg::restoreLeftClick(bool doubleClick)
{
    if (doubleClick)
        OnDoubleClick();
    else
        OnSingleClick();
}

void CTevronaMFCDlg::dragMainWindow(const PointerStep& step) { dragWindow(this, step); }

void CTevronaMFCDlg::dragOptionsWindow(const PointerStep& step)
{
    if (optionsWindow)
        dragWindow(optionsWindow.get(), step);
}

void CTevronaMFCDlg::optionChanged(std::uintptr_t controlId)
{
    if (!optionBridge)
        return;
    const bool previewShown = faceTracker->showVideoFlag;
    optionBridge->onOptionChanged(controlId);
    if (controlId == OptionId::reset)
        showResetSettings(previewShown);
    // Longer texts grow the window: it moves so that it still leaves the toolbar free.
    if (controlId == OptionId::language) {
        showToolbarTexts();
        placeOptionsWindow();
    }
}

// After a reset to the defaults the toolbar shows the new modes, and the preview follows
// the new showVideoFlag.
void CTevronaMFCDlg::showResetSettings(bool previewWasShown)
{
    showSettingImages();
    if (faceTracker->showVideoFlag != previewWasShown) {
        faceTracker->showVideoFlag = previewWasShown;
        OnTogglePreview();
    }
}

// Moves a window by the pointer step, each axis only while the window stays inside the screen.
void CTevronaMFCDlg::dragWindow(QWidget* window, const PointerStep& step)
{
    const QRect frame = window->frameGeometry();
    int left = frame.x(), top = frame.y();
    const int right = left + frame.width(), bottom = top + frame.height();
    // The engine's step and screen are in device pixels, the window's frame in Qt's.
    const double ratio = devicePixelRatioF();
    const int stepX = static_cast<int>(std::lround(step.dx / ratio));
    const int stepY = static_cast<int>(std::lround(step.dy / ratio));
    const double screenWidth = step.desktop.width / ratio, screenHeight = step.desktop.height / ratio;
    if (top + stepY > 1 && bottom + stepY < screenHeight)
        top += stepY;
    if (right + stepX < screenWidth && left + stepX > 1)
        left += stepX;
    window->move(left, top);
    window->repaint();
    if (window != this)
        repaint();
}

QPoint CTevronaMFCDlg::toLogical(ScreenPoint device) const
{
    const double ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(device.x / ratio)), static_cast<int>(std::lround(device.y / ratio))};
}

void CTevronaMFCDlg::SetTimer(MainWindowTimer id, int milliseconds)
{
    auto& timer = timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Qt's default coarse timers may fire up to 5% early; a pause must last its full length.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer.get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(milliseconds);
}

void CTevronaMFCDlg::KillTimer(MainWindowTimer id)
{
    if (const auto found = timers.find(id); found != timers.end())
        found->second->stop();
}

int CTevronaMFCDlg::timerPeriod(MainWindowTimer id) const
{
    const auto found = timers.find(id);
    return found != timers.end() && found->second->isActive() ? found->second->interval() : 0;
}

void CTevronaMFCDlg::OnTimer(MainWindowTimer id)
{
    switch (id) {
    case MainWindowTimer::MousePause: endMousePause(); break;
    case MainWindowTimer::CountdownTick: countdownTick(); break;
    case MainWindowTimer::CountdownEnd: countdownExpiry(); break;
    case MainWindowTimer::CameraRetry: retryCamera(); break;
    }
}

void CTevronaMFCDlg::endMousePause()
{
    mouseDialog->resumeFromPointer(*faceTracker);
    if (mouseDialog->progressState != static_cast<int>(ProgressState::Idle))
        mouseDialog->showIdle();
    platform.setFollowerVisible(true);
    KillTimer(MainWindowTimer::MousePause);
}

void CTevronaMFCDlg::countdownTick()
{
    redraw({ToolbarButton::SingleClick, ToolbarButton::DoubleClick, ToolbarButton::RightClick, ToolbarButton::Exit,
            ToolbarButton::Options, ToolbarButton::StartStop, ToolbarButton::GeometricSmile,
            ToolbarButton::ClassifierSmile, ToolbarButton::Dwell, ToolbarButton::QuickClick, ToolbarButton::Keyboard,
            ToolbarButton::Drag, ToolbarButton::Preview});
    if (!countdownActive) {
        KillTimer(MainWindowTimer::CountdownEnd);
        KillTimer(MainWindowTimer::CountdownTick);
        return;
    }
    ++countdownTicks;
    const int remaining = 10 - countdownTicks;
    if (remaining >= 0) {
        countdownCheck->setText(countdownPrefix + QString::number(remaining) + QStringLiteral(" s"));
    } else {
        countdownCheck->setText(countdownPrefix);
        setImage(ToolbarButton::StartStop, ButtonImage::Pause);
    }
    SetTimer(MainWindowTimer::CountdownTick, 1000);
}

void CTevronaMFCDlg::countdownExpiry()
{
    if (countdownActive) {
        countdownActive = false;
        countdownCheck->setText(countdownPrefix);
        countdownCheck->setEnabled(false);
        OnStartStop();  // the tracking run; returns when the program ends
    } else {
        countdownCheck->setText(countdownPrefix);
    }
    KillTimer(MainWindowTimer::CountdownEnd);
    KillTimer(MainWindowTimer::CountdownTick);
    countdownActive = false;
}

void CTevronaMFCDlg::cancelCountdown(const QString& caption)
{
    countdownActive = false;
    KillTimer(MainWindowTimer::CountdownEnd);
    KillTimer(MainWindowTimer::CountdownTick);
    countdownCheck->setText(caption);
    countdownCheck->setEnabled(false);
}

// Ticked again before tracking started: the full countdown runs once more.
void CTevronaMFCDlg::startCountdown()
{
    countdownActive = true;
    countdownTicks = 0;
    countdownCheck->setChecked(true);
    countdownCheck->setText(countdownPrefix + QStringLiteral("10 s"));
    SetTimer(MainWindowTimer::CountdownEnd, 11000);
    SetTimer(MainWindowTimer::CountdownTick, 1000);
}
