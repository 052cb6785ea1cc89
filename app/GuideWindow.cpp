// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuideWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The usual size of a pointer target for people who point with difficulty.
constexpr int targetSide = 44;

// At least 132 by 44 pixels. Without autoDefault, Enter in the dialog does not press the button,
// and without focus a click leaves the keyboard with the page, so its scrolling keys go on
// working.
QPushButton* largeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setMinimumSize(3 * targetSide, targetSide);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

GuideWindow::GuideWindow(const QString& page, const QString& closeText, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pagePath(page)
{
    setWindowTitle(QStringLiteral("Tevrona"));
    setModal(false);
    view = new QTextBrowser(this);
    view->setOpenExternalLinks(false);
    auto* pageUp = largeButton(QStringLiteral("▲"), this);
    auto* pageDown = largeButton(QStringLiteral("▼"), this);
    auto* close = largeButton(closeText, this);
    // The scroll bar keeps its value within its range, so a press at either end goes no further
    // than the end.
    const auto scrollPage = [this](int direction) {
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() + direction * bar->pageStep());
    };
    connect(pageUp, &QPushButton::clicked, this, [scrollPage] { scrollPage(-1); });
    connect(pageDown, &QPushButton::clicked, this, [scrollPage] { scrollPage(1); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pageUp);
    buttons->addWidget(pageDown);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addLayout(buttons);

    // Two thirds of the screen, and whole on it with the window manager's frame.
    const QRect screen = (owner ? owner->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    constexpr int frameAllowance = 48;
    // The floor of 600 by 400 is applied first and the screen's cap last, so the cap wins. A
    // usable width of 1920 gives 1280, 800 gives 600 (two thirds would be 533), and 640 gives 592.
    const QSize size(std::min(std::max(screen.width() * 2 / 3, 600), screen.width() - frameAllowance),
                     std::min(std::max(screen.height() * 2 / 3, 400), screen.height() - frameAllowance));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
    showSection(QString());
}

// The section is the bare anchor name, without '#'. It is set apart from the path because
// fromLocalFile takes its whole argument as a file name, and a '#' in it would not start a
// fragment. An empty section shows the page from its top.
void GuideWindow::showSection(const QString& section)
{
    QUrl url = QUrl::fromLocalFile(pagePath);
    if (!section.isEmpty())
        url.setFragment(section);
    view->setSource(url);
}
