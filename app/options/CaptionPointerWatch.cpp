// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/CaptionPointerWatch.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

// An event filter on the window starts the polling timer on show and stops it on hide; each tick
// writes the caller's flag.
CaptionPointerWatch::CaptionPointerWatch(QWidget* window, bool& overCaption)
    : QObject(window), window(window), overCaption(overCaption)
{
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, [this] { check(); });
    window->installEventFilter(this);
}

void CaptionPointerWatch::stop()
{
    timer.stop();
    // Without this, the next show event would start the timer again.
    window->removeEventFilter(this);
}

bool CaptionPointerWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        timer.start();
    } else if (event->type() == QEvent::Hide) {
        timer.stop();
        // No check runs while hidden, so a flag left true would stay true.
        overCaption = false;
    }
    return false;
}

void CaptionPointerWatch::check()
{
    const QPoint pointer = QCursor::pos();
    // With the frame starting at y 100 and the client area at y 130, a pointer at y 110 within the
    // width gives true.
    overCaption = window->frameGeometry().contains(pointer) && !window->geometry().contains(pointer);
}
