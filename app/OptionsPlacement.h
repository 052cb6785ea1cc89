// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the options window opens: beside the main window, never over its toolbar, and
// within the screen's free area, shortened (its pages scroll) where the screen is small.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

struct OptionsPlacement {
    QRect options;                 // the options window's frame
    std::optional<QPoint> main{};  // the main window's frame, when it has to move up to make room
};

// mainFrame and toolbar (the main window's caption and toolbar strip) in screen coordinates;
// wanted and smallest are the options window's whole size and its smallest usable size,
// with its frame; available is the screen's free area. Tries the old side first (left,
// unless the main window touches screen x 0), then the other side, then under the toolbar,
// then above the main window, each moved inside the free area and shortened to the room
// there; the first that leaves the toolbar uncovered at a usable size wins. On a screen too
// small for any of them, the main window moves up so that the options window fits under
// its toolbar, shortened to the screen if need be.
OptionsPlacement placeOptionsWindow(const QRect& mainFrame, const QRect& toolbar, QSize wanted, QSize smallest,
                                    const QRect& available);
