#pragma once
// "About Tevrona": what the program is and does, its version, licence and authors.
// A tool window without a taskbar button; OK only hides it.

#include <QDialog>

class AboutDialog : public QDialog {
public:
    AboutDialog();
};
