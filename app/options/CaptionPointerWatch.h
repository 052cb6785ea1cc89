// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a flag telling whether the pointer is over a top-level window's frame or title
// bar. The window manager draws those, so no event reaches the program there: while
// the window is shown, the pointer is compared with the frame and client rectangles
// every 50 ms. Without a window manager the frame is the client area and the flag stays false.

#include <QObject>
#include <QTimer>

class QWidget;

class CaptionPointerWatch : public QObject {
public:
    CaptionPointerWatch(QWidget* window, bool& overCaption);
    // Stops for good: at shutdown the flag's owner goes before the windows do.
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget* window;
    bool& overCaption;
    QTimer timer;
};
