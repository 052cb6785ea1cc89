// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start at logon through one per-user XDG autostart entry named "Tevrona":
// ${XDG_CONFIG_HOME:-~/.config}/autostart/Tevrona.desktop, whose Exec= line holds the
// quoted path of the running executable.

#include <optional>
#include <string>
#include <vector>

class Platform;

std::string autostartEntryPath();

// True when the entry exists as an enabled application whose Exec= holds a command.
bool IsAutostartRegistered();

// The Advanced page's autostart box was clicked (ticked or cleared): writes or removes the
// entry and returns the page's new autostart state. Writing fails silently; an absent or
// inaccessible entry that cannot be removed is named in a message with the reason.
bool OnAutostartClicked(bool ticked, Platform& platform);

// Exec= value for a program started without arguments (Desktop Entry quoting and string
// escapes); nullopt for a path no entry can hold (one with "=" or invalid UTF-8).
std::optional<std::string> execValueFor(const std::string& program);

// The arguments of an Exec= value, with string escapes, quoting and "%%" undone;
// nullopt when the value breaks the rules.
std::optional<std::vector<std::string>> parseExecValue(const std::string& value);
