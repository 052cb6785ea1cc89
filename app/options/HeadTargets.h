// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Targets sized for pointing by head, which is far less precise than a hand: every control
// of the options window, and of the dialogs it owns, is at least headTarget logical pixels
// each way (the usual 44-pixel guideline). Qt multiplies logical pixels by the screen's
// device pixel ratio, so the targets keep their size on screens of twice the density.

#include <QCheckBox>
#include <QStyledItemDelegate>

class QAbstractItemView;

inline constexpr int headTarget = 44;

// For a window: large buttons, check boxes, slider handles, tabs and scroll bars in it and
// in the dialogs it owns (list rows take TallRowDelegate).
QString headTargetStyleSheet();

// A check box that toggles wherever its row is clicked, not only on its box or its text.
class RowCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override;
};

// Rows of a list at least headTarget high, whatever the view's own delegate would give.
class TallRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

void makeRowsTall(QAbstractItemView* view);
