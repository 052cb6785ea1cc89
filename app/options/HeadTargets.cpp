// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/HeadTargets.h"

#include <QAbstractItemView>

#include <algorithm>

// Enlarges controls in three ways, because no single one reaches them all. The style sheet sets
// sizes for a whole window, RowCheckBox widens the clickable area, and the delegate raises list
// rows, once makeRowsTall has given it to a view.
QString headTargetStyleSheet()
{
    // The slider handle is as tall as the target: the groove's height plus the handle's
    // margins above and below it.
    const int groove = 10;
    // With a target of 44 and a groove of 10, the arguments are 44, 33, 88, 10, 5, 40 and 17. The
    // handle comes to 10 + 2 × 17 = 44 high and 40 + 2 × 2 of border = 44 wide.
    return QString(R"(
QPushButton, QToolButton, QComboBox, QLineEdit { min-height: %1px; }
QPushButton { padding: 0 12px; }
QComboBox::drop-down { width: %1px; }
QCheckBox { min-height: %1px; spacing: 12px; }
QCheckBox::indicator { width: %2px; height: %2px; }
QTabBar::tab { min-height: %1px; min-width: %3px; padding: 0 12px; }
QSlider:horizontal { min-height: %1px; }
QSlider::groove:horizontal { height: %4px; border-radius: %5px; background: palette(mid); }
QSlider::sub-page:horizontal { border-radius: %5px; background: palette(highlight); }
QSlider::handle:horizontal { width: %6px; margin: -%7px 0; border: 2px solid palette(shadow); border-radius: 8px;
                             background: palette(button); }
QScrollBar:vertical { width: %1px; }
QScrollBar:horizontal { height: %1px; }
)")
        .arg(headTarget)
        .arg(headTarget * 3 / 4)
        .arg(headTarget * 2)
        .arg(groove)
        .arg(groove / 2)
        .arg(headTarget - 4)
        .arg((headTarget - groove) / 2);
}

bool RowCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

QSize TallRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A row of 20 becomes 44, one of 60 keeps its height.
    return {size.width(), std::max(size.height(), headTarget)};
}

// A view does not own its delegate, so the view is also made its parent and deletes it.
void makeRowsTall(QAbstractItemView* view) { view->setItemDelegate(new TallRowDelegate(view)); }
