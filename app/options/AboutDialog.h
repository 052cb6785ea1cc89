// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "About Tevrona": what the program is and does, its version, licence and authors.
// A tool window without a taskbar button; OK only hides it. It belongs to the options
// window: so it stacks above it and the always-on-top main window, and the main window's
// run does not block it.

#include <QDialog>

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* owner);
};
