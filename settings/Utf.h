// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between the UTF-16 strings the windows hold and the UTF-8 strings of
// files and the platform interface. Invalid UTF-8 becomes U+FFFD.

#include <string>

std::string toUtf8(const std::u16string& text);
std::u16string fromUtf8(const std::string& text);
