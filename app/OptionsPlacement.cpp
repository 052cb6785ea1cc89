// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionsPlacement.h"

#include <algorithm>

namespace {
QPoint inside(QPoint place, QSize size, const QRect& area)
{
    const int x = std::max(area.left(), std::min(place.x(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(place.y(), area.top() + area.height() - size.height()));
    return {x, y};
}
}  // namespace

OptionsPlacement placeOptionsWindow(const QRect& mainFrame, const QRect& toolbar, QSize options, const QRect& available)
{
    const int mainLeft = mainFrame.x(), mainRight = mainFrame.x() + mainFrame.width();
    const QPoint left(mainLeft - options.width(), mainFrame.y());
    const QPoint right(mainRight, mainFrame.y());
    const bool leftFirst = (mainLeft + mainRight) / 2 > (mainRight - mainLeft) / 2;
    const QPoint below(mainLeft, toolbar.y() + toolbar.height());
    const QPoint above(mainLeft, mainFrame.y() - options.height());
    for (const QPoint candidate : {leftFirst ? left : right, leftFirst ? right : left, below, above}) {
        const QPoint place = inside(candidate, options, available);
        if (!QRect(place, options).intersects(toolbar))
            return {place};
    }
    const int mainTop =
        std::max(available.top(), available.top() + available.height() - options.height() - toolbar.height());
    const int shift = mainTop - mainFrame.y();
    return {QPoint(inside(below, options, available).x(), below.y() + shift), QPoint(mainFrame.x(), mainTop)};
}
