// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the options window opens: beside the main window, never over its toolbar.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

struct OptionsPlacement {
    QPoint options;                // the options window's frame
    std::optional<QPoint> main{};  // the main window's frame, when it has to move up to make room
};

// mainFrame and toolbar (the main window's caption and toolbar strip) in screen coordinates;
// options is the options window's size with its frame; available is the screen's free area.
// Tries the old side first (left, unless the main window touches screen x 0), then the
// other side, then under the toolbar, then above the main window, each moved inside the
// free area; the first that leaves the toolbar uncovered wins. On a screen too small for
// any of them, the main window moves up so that the options window fits under its toolbar.
OptionsPlacement placeOptionsWindow(const QRect& mainFrame, const QRect& toolbar, QSize options,
                                    const QRect& available);
