// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small round window that follows the pointer and shows click progress.
// Input passes through it to the window below.

#include "platform/Platform.h"

#include <QWidget>

class QLabel;

class FollowerWidget : public QWidget {
public:
    FollowerWidget();
    void show(const FollowerLook& look);
    // Paints a look onto any device, so tests can render it to an image.
    static void paint(QPainter& painter, const FollowerLook& look);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FollowerLook look;
    bool painted = false;  // look has been shown
    QLabel* label;
};
