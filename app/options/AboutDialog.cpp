// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Builds the whole dialog in its constructor: a column of wrapped paragraphs above an OK button.
// The labels, layout and buttons are children of the dialog and go with it.
AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setWindowTitle("About Tevrona");
    auto* layout = new QVBoxLayout(this);
    // One label per paragraph, so the layout's spacing separates them.
    for (const char* text : {
             "Tevrona, Version 1.0.0",
             "Tevrona replaces the mouse: it follows your face through a standard web camera, "
             "and your head movements steer the pointer.",
             "It also provides several methods for clicking (dwell or smile). It works on standard PCs "
             "equipped with a web camera. No additional hardware is required.",
             "Pointer speed, motion acceleration and smoothness, dwelling time, and many other variables "
             "can be adjusted to fit the user's needs.",
             "Supported platforms: Linux (X11).",
             "Free software, free of charge: you may share and change it under the GNU General Public "
             "License, version 3 or later. Provided as is, without warranty of any kind.",
             "Written by the Tevrona developers.",
             "Copyright \u00a9 the Tevrona project and its contributors.",
         }) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        // Keeps QLabel from guessing whether a text is rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // accept() hides the dialog without deleting it, so its creator can show the same one again.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Wrapped labels get their height from their width; fixing the width settles where the lines
    // break.
    setFixedWidth(360);
}
