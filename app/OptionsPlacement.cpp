// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OptionsPlacement.h"

#include <algorithm>

namespace {
// Chooses the options window's place by trying candidate rectangles in order of preference. A
// candidate is first moved into the free area, then tested for height and for overlap with the
// toolbar, because the move itself can push it over the toolbar. If none passes, a new top for the
// main window is worked out and the options window goes under the moved toolbar.
QRect inside(const QRect& place, const QRect& area)
{
    // Left plus width, since QRect::right() is one pixel less. In an area from 0 to 1920, a 400
    // wide window at 1700 moves to 1520, and one at -400 to 0.
    const int x = std::max(area.left(), std::min(place.x(), area.left() + area.width() - place.width()));
    const int y = std::max(area.top(), std::min(place.y(), area.top() + area.height() - place.height()));
    return {QPoint(x, y), place.size()};
}

// A window of this width whose height is what is wanted of it, up to the room between two
// lines of the screen, starting at the top or ending at the bottom of that room.
QRect fromTop(int x, int top, int bottom, QSize size)
{
    // With no room the height turns zero or negative, and the caller's check against the smallest
    // height drops the place.
    return {x, top, size.width(), std::min(size.height(), bottom - top)};
}
QRect fromBottom(int x, int top, int bottom, QSize size)
{
    const int height = std::min(size.height(), bottom - top);
    return {x, bottom - height, size.width(), height};
}
}  // namespace

OptionsPlacement placeOptionsWindow(const QRect& mainFrame, const QRect& toolbar, QSize wanted, QSize smallest,
                                    const QRect& available)
{
    const QSize size = wanted.boundedTo(available.size());
    const int screenTop = available.top(), screenBottom = available.top() + available.height();
    const int mainLeft = mainFrame.x(), mainRight = mainFrame.x() + mainFrame.width();
    const int toolbarBottom = toolbar.y() + toolbar.height();
    const QRect left(mainLeft - size.width(), mainFrame.y(), size.width(), size.height());
    const QRect right(mainRight, mainFrame.y(), size.width(), size.height());
    // True when the main window's left edge is right of 0: from 100 to 500 gives 300 > 200, from 0
    // to 400 gives 200 > 200, so right goes first.
    const bool leftFirst = (mainLeft + mainRight) / 2 > (mainRight - mainLeft) / 2;
    const QRect below = fromTop(mainLeft, std::max(toolbarBottom, screenTop), screenBottom, size);
    const QRect above = fromBottom(mainLeft, screenTop, mainFrame.y(), size);
    for (const QRect& candidate : {leftFirst ? left : right, leftFirst ? right : left, below, above}) {
        const QRect place = inside(candidate, available);
        if (place.height() >= smallest.height() && !place.intersects(toolbar))
            return {place};
    }
    // On a screen from 0 to 600, a 500 high window and an 80 high toolbar give 20; the toolbar
    // then ends at 100, leaving just 500.
    const int mainTop = std::max(screenTop, screenBottom - size.height() - toolbar.height());
    const int shift = mainTop - mainFrame.y();
    return {inside(fromTop(mainLeft, toolbarBottom + shift, screenBottom, size), available),
            QPoint(mainFrame.x(), mainTop)};
}
