// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user guide inside Tevrona, for a desktop without a browser: the page, buttons large
// enough to point at by head to page through it, and Close. It fits the screen it opens on
// and holds no other window.

#include <QDialog>

class QTextBrowser;

class GuideWindow : public QDialog {
public:
    GuideWindow(const QString& page, const QString& closeText, QWidget* owner);

    // Shows the guide at a section ("" for its top).
    void showSection(const QString& section);
    QTextBrowser* browser() const { return view; }

private:
    QString pagePath;
    QTextBrowser* view = nullptr;
};
