// SPDX-License-Identifier: GPL-3.0-or-later
// The message box as a head-pointing user meets it.
#include "platform/MessageWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {
// Builds one message box over an owner window and checks its title, window buttons, OK size and
// that it leaves the owner usable.
int argc = 1;
char name[] = "platform_tests";
char* argv[] = {name, nullptr};

TEST(MessageWindow, IsTitledAsTheProgramLeavesTheOwnerUsableAndHasALargeOk)
{
    // QApplication has to exist before the first widget and keeps a reference to argc, so the
    // arguments live at file scope and outlast it.
    static QApplication app(argc, argv);
    QWidget owner;
    owner.show();
    QMessageBox* box = createMessageWindow(QStringLiteral("Please connect your webcam"), &owner);
    box->show();

    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tevrona"));
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
    // No active modal widget means that the shown box blocks no other window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the toolbar must stay in reach";
    const QAbstractButton* ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_GE(ok->minimumSize().height(), 44);
    EXPECT_GE(ok->minimumSize().width(), 44);
    box->close();
}
}  // namespace
