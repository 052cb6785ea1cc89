// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message box that a head can answer: titled as the program, no buttons of the window
// manager but close, an OK large enough to point at, and no hold on the other windows.

#include <QString>

class QMessageBox;
class QWidget;

// Deletes itself when closed.
QMessageBox* createMessageWindow(const QString& text, QWidget* owner);
