// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of ours that asks for no minimise button is never left minimised. Qt asks the
// window manager for a close button alone (_MOTIF_WM_HINTS), but openbox (LXDE's window
// manager) gives every dialog a minimise button all the same, with a greyed maximise beside
// it, and minimises the owner (the main window) and all its dialogs along with it: without a
// taskbar only a hand brings them back. Such a window comes back at once, and the window
// manager brings its owner back with it. So the main window, which asks for its minimise
// button, stays minimised only while none of its dialogs is open.

#include <QObject>

class UnminimisedWindows : public QObject {
public:
    // Watches every window of the application.
    UnminimisedWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
