// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnminimisedWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// Filters the events of the whole application and restores a minimised top-level window whose
// flags lack the minimise button. It needs an existing QCoreApplication.
UnminimisedWindows::UnminimisedWindows() { QCoreApplication::instance()->installEventFilter(this); }

bool UnminimisedWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isMinimized() && !(window->windowFlags() & Qt::WindowMinimizeButtonHint))
            // After the state change is through: a window shown again inside it stays minimised.
            QTimer::singleShot(0, window, [window] {
                // Checked again because the state may have changed since the event. With the
                // window as context, Qt drops the call if the window is destroyed first.
                if (window->isMinimized()) {
                    window->showNormal();
                    window->raise();
                }
            });
    }
    return QObject::eventFilter(watched, event);
}
