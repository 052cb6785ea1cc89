// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Utf.h"

#include <QString>

// Lengths differ between the two forms: one UTF-16 unit can take up to three bytes.
std::string toUtf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

std::u16string fromUtf8(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }
