// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageWindow.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// The usual size of a pointer target for people who point with difficulty.
constexpr int targetSide = 44;
}  // namespace

QMessageBox* createMessageWindow(const QString& text, QWidget* owner)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tevrona"), text, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The toolbar stays in reach while the box is up: Start/Stop, the trigger, Exit.
    box->setWindowModality(Qt::NonModal);
    box->button(QMessageBox::Ok)->setMinimumSize(3 * targetSide, targetSide);
    return box;
}
