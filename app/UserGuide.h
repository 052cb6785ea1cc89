// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page the toolbar opens: the user guide that ships with the program, in its data folder.

#include <string>

namespace UserGuide {
inline constexpr const char* fileName = "user-guide.html";
// file:// address of the guide in this data folder, at a section ("" for its top).
std::string address(const std::string& dataFolder, const std::string& section = "");
}  // namespace UserGuide
